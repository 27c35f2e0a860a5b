#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"
#include "core/DeviceOperationCreator.h"
#include "core/OperationSource.h"

#include <string>
#include <vector>

namespace Core
{

// The process-wide operation registry: which operations each device type
// offers.
//
// Registering an operation for a type records the (type, operation) pair in
// the whitelist and keeps one creator per operation name. An enabled
// registration also puts a prototype of the operation into the type's list
// at once; any other registered pair stays dormant until a client allows it
// by name. Devices offer only what their type's list holds. Nothing is ever
// removed.
//
// Names compare exactly (case-sensitive). Registration and allowing take no
// lock: the client does them on one thread before the first re-enumeration.

// One device type and its prototype list.
struct DeviceTypeRow
{
    std::string typeName;
    OperationList* prototypes = nullptr;
};
using DeviceTypeTable = std::vector<DeviceTypeRow>;

// One registered (device type, operation name) pair.
struct TypeOperationRow
{
    std::string typeName;
    std::string operationName;
};
using TypeOperationTable = std::vector<TypeOperationRow>;

// The first creator registered for each operation name, in registration
// order.
using OperationCreatorList = Common::list<Common::shared_ptr<DeviceOperationCreatorBase>>;

// The tables in first-registration order.
const DeviceTypeTable& deviceTypeTable();
const TypeOperationTable& typeOperationTable();
const OperationCreatorList& operationCreatorList();

// The row of the type; -1 when it is not registered.
int findDeviceType(const char* typeName);
// Adds a row for the type with its prototype list (the class's
// DeviceOperationRegistry list); a registered type keeps the list it has.
void registerDeviceType(const std::string& typeName, OperationList* prototypes);
// Adds the pair to the whitelist; false when it is there already.
bool registerTypeOperation(const std::string& typeName, const std::string& operationName);
// Registers the creator's operation for the type. A pair registered before
// changes nothing (the enabled flag of the second registration is ignored).
// The creator is kept when it is the first of its operation name. Enabled
// puts a new prototype at the end of the type's list, when the type is
// registered.
void registerOperation(const std::string& typeName, Common::shared_ptr<DeviceOperationCreatorBase> creator,
                       bool enabled);
// The client's whitelisting: appends a new prototype of a registered pair to
// the type's list unless the list offers that name already. Unregistered
// pairs and unknown names change nothing. Devices that exist show the
// operation from their next re-enumeration on.
void allowOperation(const std::string& typeName, const std::string& operationName);

} // namespace Core
