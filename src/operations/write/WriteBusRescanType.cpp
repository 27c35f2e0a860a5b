/*
 * Sets the two bus rescan flags from a single named choice at the module root and reports the
 * choice back as a capability. visit maps each of the three accepted values to a pair passed to
 * setBusScanFlags, then logs both flags as read back through the getters. capability reads the
 * same flags and marks the value whose pair matches them as current.
 */
#include "operations/write/WriteBusRescanType.h"

#include "common/Log.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/BusRescanFlags.h"
#include "operations/write/RootSettingCapability.h"

namespace Operations
{

namespace
{

const char* stateText(bool enabled)
{
    // Only for the log line below.
    return enabled ? "Enabled" : "Disabled";
}

} // namespace

WriteBusRescanType::WriteBusRescanType() : Core::DeviceOperation(RunInPasses) {}

std::string WriteBusRescanType::name() const
{
    return OPERATION_WRITE_BUS_RESCAN_TYPE;
}

Core::DeviceOperation::EnAction WriteBusRescanType::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteBusRescanType::visit(Schema::ModRoot&)
{
    Core::OperationReturn result;
    if (!hasArgument(ATTR_NAME_BUS_RESCAN_TYPE))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BUS_RESCAN_TYPE, result);
        return result;
    }
    const std::string type = getArgumentString(ATTR_NAME_BUS_RESCAN_TYPE);
    if (type == ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED)
    {
        // The first value is the general bus-scan flag and the second the discovery flag, in the
        // order the getters in the log line read them.
        setBusScanFlags(true, true);
    }
    else if (type == ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED)
    {
        setBusScanFlags(false, false);
    }
    else if (type == ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED)
    {
        // Bus scans stay allowed while discovery scans are not; no value clears the general flag
        // while keeping the discovery flag set.
        setBusScanFlags(true, false);
    }
    else
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUS_RESCAN_TYPE, result);
    }
    // Logged after an invalid value as well, when it shows the unchanged flags.
    Common::Log::printf(Common::Log::General,
                        "Rescan flags updated. AllowBusScans: %s, AllowDiscoveryBusScans: %s",
                        stateText(getAllowBusScans()), stateText(getAllowDiscoveryBusScans()));
    return result;
}

Common::shared_ptr<Core::Capability> WriteBusRescanType::capability(Common::shared_ptr<Core::Device>)
{
    const bool all = getAllowBusScans();
    const bool discovery = getAllowDiscoveryBusScans();
    RootSettingCapability tree;
    auto type = tree.addArgument(ATTR_NAME_BUS_RESCAN_TYPE, ATTR_VALUE_CARDINALITY_SINGLE);
    // The three conditions cover three of the four flag combinations; with only the discovery flag
    // set, no value is marked current.
    tree.addValue(type, ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, false, !all && !discovery);
    tree.addValue(type, ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, true, all && discovery);
    tree.addValue(type, ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, false, all && !discovery);
    return tree.root();
}

} // namespace Operations
