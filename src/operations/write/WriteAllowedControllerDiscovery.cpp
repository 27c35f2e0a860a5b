/*
 * Keeps the allowed-controller mask at the module root and publishes the choices for it. visit
 * checks the mask type, gathers every controller-name argument and passes both to
 * AllowedControllerMask::replace in one call. capability reads the mask type and each name's
 * listing back from the same AllowedControllerMask, so it shows what the last successful visit
 * stored. Candidate names come from the subsystem-id map and then from the static controller
 * table.
 */
#include "operations/write/WriteAllowedControllerDiscovery.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/discover/ControllerIdentification.h"
#include "operations/discover/StaticControllerTable.h"
#include "operations/write/AllowedControllerMask.h"
#include "operations/write/RootSettingCapability.h"

namespace Operations
{

WriteAllowedControllerDiscovery::WriteAllowedControllerDiscovery() : Core::DeviceOperation(RunInPasses) {}

std::string WriteAllowedControllerDiscovery::name() const
{
    return OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY;
}

Core::DeviceOperation::EnAction WriteAllowedControllerDiscovery::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteAllowedControllerDiscovery::visit(Schema::ModRoot&)
{
    Core::OperationReturn result;
    if (!hasArgument(ATTR_NAME_MASK_TYPE))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_MASK_TYPE, result);
        return result;
    }
    const std::string maskType = getArgumentString(ATTR_NAME_MASK_TYPE);
    // Only the two exact texts are accepted; the check comes before any name is gathered, so a
    // refused run never reaches replace.
    if (maskType != ATTR_VALUE_MASK_TYPE_ENABLED && maskType != ATTR_VALUE_MASK_TYPE_DISABLED)
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_MASK_TYPE, result);
        return result;
    }
    Common::StringList names(false);
    // Reads the raw argument list because a controller name can be given many times; every
    // occurrence is added in argument order, and with none the empty list still replaces the mask.
    for (auto it = argumentsBegin(); it != argumentsEnd(); ++it)
    {
        if (it->first == ACTION_ARGUMENT && it->second.first == ATTR_NAME_CONTROLLER_NAME)
        {
            names.add(it->second.second.toString());
        }
    }
    // The type and the names go in together, so the mask never holds a new type with old names.
    AllowedControllerMask::replace(maskType, names);
    return result;
}

Common::shared_ptr<Core::Capability>
WriteAllowedControllerDiscovery::capability(Common::shared_ptr<Core::Device>)
{
    // Builds the identification maps first.
    const Common::map<std::string, std::string> bySubsystem = controllerNamesBySubsystemId();
    // Any stored type other than the exact ENABLED value shows DISABLED as current.
    const bool enabled = AllowedControllerMask::maskType() == ATTR_VALUE_MASK_TYPE_ENABLED;

    RootSettingCapability tree;
    auto maskType = tree.addArgument(ATTR_NAME_MASK_TYPE, ATTR_VALUE_CARDINALITY_SINGLE);
    // The third flag marks the default and the fourth the current value: DISABLED is the default,
    // and exactly one of the two is current.
    tree.addValue(maskType, ATTR_VALUE_MASK_TYPE_DISABLED, true, !enabled);
    tree.addValue(maskType, ATTR_VALUE_MASK_TYPE_ENABLED, false, enabled);

    // A class keeps one instance per value, where it was added last: a name
    // of both lists is listed among the table's names.
    auto names = tree.addArgument(ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CARDINALITY_MULTIPLE);
    for (const auto& entry : bySubsystem)
    {
        // A name is marked current when the mask lists it, whichever mask type is set.
        tree.addValue(names, entry.second, false, AllowedControllerMask::lists(entry.second));
    }
    for (const StaticControllerEntry& row : staticControllerTable())
    {
        // The table's rows are read only up to the first one with a zero vendor id; rows after it
        // are never offered.
        if (row.m_vendorId == 0)
        {
            break;
        }
        tree.addValue(names, row.m_controllerName, false, AllowedControllerMask::lists(row.m_controllerName));
    }
    return tree.root();
}

} // namespace Operations
