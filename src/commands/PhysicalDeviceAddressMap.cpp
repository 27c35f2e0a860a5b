/*
 * Maps the physical devices behind one controller to their path strings. The constructor fills
 * per-kind path lists; a flat list of every path and a lookup by device index are built from those
 * lists on first use, and refreshAndFind clears both so they are rebuilt with the new record.
 */
#include "commands/PhysicalDeviceAddressMap.h"

#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"
#include "sysmod/CommandCache.h"
#include "sysmod/SysModDeviceRecord.h"

using Interface::SysMod::CommandCache;
using Interface::SysMod::SysModDeviceRecord;

PhysicalDeviceAddressMap::PhysicalDeviceAddressMap(const std::string& controllerPath)
    : m_enumerated(CommandCache::readUnmaskedPhysicalDevices(controllerPath, m_byKind))
{
}

Core::OperationReturn PhysicalDeviceAddressMap::enumerationFailure()
{
    Core::OperationReturn failure(ATTR_VALUE_STATUS_COMMUNICATION_FAILED);
    failure.setAttribute(Core::Attribute(ATTR_NAME_OPERATION_FAILURE_REASON,
                                         "The devices behind the controller could not be listed."));
    return failure;
}

PhysicalDeviceAddressMap::Paths::iterator PhysicalDeviceAddressMap::begin(unsigned short kind)
{
    return m_byKind[kind].begin();
}

PhysicalDeviceAddressMap::Paths::iterator PhysicalDeviceAddressMap::end(unsigned short kind)
{
    return m_byKind[kind].end();
}

PhysicalDeviceAddressMap::Paths::iterator PhysicalDeviceAddressMap::allBegin()
{
    buildAll();
    return m_all.begin();
}

PhysicalDeviceAddressMap::Paths::iterator PhysicalDeviceAddressMap::allEnd()
{
    buildAll();
    return m_all.end();
}

void PhysicalDeviceAddressMap::buildAll()
{
    // With no devices at all this rebuilds, to nothing, on every call; otherwise it runs once, in
    // the order m_byKind iterates.
    if (!m_all.empty())
    {
        return;
    }
    for (const auto& [kind, paths] : m_byKind)
    {
        for (const std::string& path : paths)
        {
            m_all.push_back(path);
        }
    }
}

std::string PhysicalDeviceAddressMap::addressOf(std::uint16_t deviceIndex)
{
    // Built once from the flat list; paths whose record has no index are left out, and with a
    // repeated index the later path wins.
    if (m_byNumber.empty())
    {
        buildAll();
        for (const std::string& path : m_all)
        {
            const std::string index = SysModDeviceRecord::parse(path)[SysModDeviceRecord::DeviceIndex];
            if (!index.empty())
            {
                m_byNumber[Common::stringToShort(index)] = path;
            }
        }
    }
    const auto found = m_byNumber.lookup(deviceIndex);
    // An empty string means no device has that index.
    return found != m_byNumber.end() ? found->second : std::string();
}

std::string PhysicalDeviceAddressMap::refreshAndFind(const std::string& controllerPath,
                                                     std::uint16_t deviceIndex, unsigned short kind)
{
    CommandCache::addArrayControllerRecord(controllerPath, deviceIndex, m_byKind[kind]);
    // Clearing both derived lists makes addressOf rebuild them from m_byKind, now holding the
    // added record.
    m_all.clear();
    m_byNumber.clear();
    return addressOf(deviceIndex);
}
