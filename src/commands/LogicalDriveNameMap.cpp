/*
 * Fills the name map through the read cache when constructed; find looks a drive up there first
 * and, on a miss, asks the cache for that one drive and looks again, so find can grow the map.
 */
#include "commands/LogicalDriveNameMap.h"

#include "sysmod/CommandCache.h"

using Interface::SysMod::CommandCache;

LogicalDriveNameMap::LogicalDriveNameMap(const std::string& controllerPath) : m_controllerPath(controllerPath)
{
    CommandCache::readCissLogicalDevices(m_controllerPath, m_cissLogicalDevices, m_names);
}

LogicalDriveNameMap::Names::iterator LogicalDriveNameMap::find(std::uint16_t logicalDriveNumber)
{
    Names::iterator found = m_names.lookup(logicalDriveNumber);
    if (found != m_names.end())
    {
        return found;
    }
    CommandCache::findLocalLogicalDrive(m_controllerPath, logicalDriveNumber, m_names);
    return m_names.lookup(logicalDriveNumber);
}
