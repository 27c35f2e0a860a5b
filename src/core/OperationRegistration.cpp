/*
 * Keeps three process-wide tables: device types with their prototype lists, whitelisted (type,
 * operation) pairs, and one creator per operation name. registerOperation checks the whitelist
 * first and stops on a known pair. Otherwise it keeps the creator and, when enabled, adds a
 * prototype. allowOperation later builds a prototype from the kept creators for a whitelisted
 * pair. An operation's name is learned by creating an operation from its creator.
 */
#include "core/OperationRegistration.h"

namespace Core
{

using Common::shared_ptr;

namespace
{

// The tables grow as they are filled; names are stored whole.
DeviceTypeTable& deviceTypes()
{
    static DeviceTypeTable table;
    return table;
}

TypeOperationTable& typeOperations()
{
    static TypeOperationTable table;
    return table;
}

OperationCreatorList& operationCreators()
{
    static OperationCreatorList list;
    return list;
}

bool isWhitelisted(const std::string& typeName, const std::string& operationName)
{
    for (const TypeOperationRow& row : typeOperations())
    {
        if (row.operationName == operationName && row.typeName == typeName)
        {
            return true;
        }
    }
    return false;
}

std::string nameOf(const DeviceOperationCreatorBase& creator)
{
    // Makes a new operation only to read its name, so every name check costs one creation.
    return creator.create()->name();
}

OperationList* prototypesOf(const std::string& typeName)
{
    const int row = findDeviceType(typeName.c_str());
    // A type with a row but a null list also gives null, which callers treat like an unknown type.
    return row < 0 ? nullptr : deviceTypes()[static_cast<std::size_t>(row)].prototypes;
}

} // namespace

const DeviceTypeTable& deviceTypeTable()
{
    return deviceTypes();
}

const TypeOperationTable& typeOperationTable()
{
    return typeOperations();
}

const OperationCreatorList& operationCreatorList()
{
    return operationCreators();
}

int findDeviceType(const char* typeName)
{
    const DeviceTypeTable& table = deviceTypes();
    for (std::size_t row = 0; row < table.size(); ++row)
    {
        // The stored std::string is compared with the C string character by character, so the
        // match is exact and case-sensitive.
        if (table[row].typeName == typeName)
        {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void registerDeviceType(const std::string& typeName, OperationList* prototypes)
{
    if (findDeviceType(typeName.c_str()) < 0)
    {
        deviceTypes().push_back(DeviceTypeRow{typeName, prototypes});
    }
}

bool registerTypeOperation(const std::string& typeName, const std::string& operationName)
{
    if (isWhitelisted(typeName, operationName))
    {
        return false;
    }
    typeOperations().push_back(TypeOperationRow{typeName, operationName});
    return true;
}

void registerOperation(const std::string& typeName, shared_ptr<DeviceOperationCreatorBase> creator,
                       bool enabled)
{
    const std::string operationName = nameOf(*creator);
    // A repeated pair returns here, before the creator list or the prototype list is touched.
    if (!registerTypeOperation(typeName, operationName))
    {
        return;
    }

    bool kept = false;
    for (const shared_ptr<DeviceOperationCreatorBase>& known : operationCreators())
    {
        if (nameOf(*known) == operationName)
        {
            kept = true;
            break;
        }
    }
    // A later creator with a known name is dropped, so allowOperation builds from the first one.
    if (!kept)
    {
        operationCreators().push_back(creator);
    }

    if (enabled)
    {
        if (OperationList* prototypes = prototypesOf(typeName))
        {
            prototypes->push_back(creator->create());
        }
    }
}

void allowOperation(const std::string& typeName, const std::string& operationName)
{
    if (!isWhitelisted(typeName, operationName))
    {
        return;
    }
    OperationList* prototypes = prototypesOf(typeName);
    if (prototypes == nullptr)
    {
        return;
    }
    // Allowing the same name twice adds only one prototype, because the second call stops here.
    for (const shared_ptr<DeviceOperation>& prototype : *prototypes)
    {
        if (prototype->name() == operationName)
        {
            return;
        }
    }
    for (const shared_ptr<DeviceOperationCreatorBase>& creator : operationCreators())
    {
        // Each kept creator makes a new operation until one has the name, and that operation
        // becomes the prototype.
        shared_ptr<DeviceOperation> operation = creator->create();
        if (operation->name() == operationName)
        {
            prototypes->push_back(operation);
            return;
        }
    }
}

} // namespace Core
