/*
 * Pauses or resumes background activity on an array controller, a SEP or a non-array physical
 * drive. Each visit first calls requestedState, which turns the state argument into Pause or
 * Resume or writes the refusal into the result. The controller visit sends a no-transfer
 * controller command carrying the hot-plug flag; the SEP and drive visits share setCSMIActivity,
 * which sends a CSMI pause or resume on the device's CSMI transport. capability publishes the
 * accepted values, and the filter in WriteBackgroundActivityFilter decides which devices are
 * offered the operation.
 */
#include "operations/write/WriteBackgroundActivity.h"

#include "commands/CSMIPauseResumeActivity.h"
#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/RootSettingCapability.h"
#include "operations/write/WriteBackgroundActivityFilter.h"
#include "schema/ArrayController.h"
#include "schema/NonOstrelArrayPhysicalDrive.h"
#include "schema/SEP.h"

#include <optional>

namespace Operations
{

namespace
{

// The parsed state argument; both the controller path and the CSMI path branch on it.
enum class ActivityState
{
    Pause,
    Resume,
};

// The requested state; none (with the refusal in the result) when the
// argument is absent or names no state.
std::optional<ActivityState> requestedState(const Core::DeviceOperation& operation,
                                            Core::OperationReturn& result)
{
    if (!operation.hasArgument(ATTR_NAME_BACKGROUND_ACTIVITY_STATE))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                                    result);
        // A missing argument is reported as missing, while an unrecognized text falls through to
        // the invalid report below; in both cases the caller sends nothing.
        return std::nullopt;
    }
    const std::string state = operation.getArgumentString(ATTR_NAME_BACKGROUND_ACTIVITY_STATE);
    // DISABLE maps to Pause and ENABLE to Resume; the comparison is exact, so any other spelling
    // is refused.
    if (state == ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE)
    {
        return ActivityState::Pause;
    }
    if (state == ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE)
    {
        return ActivityState::Resume;
    }
    Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BACKGROUND_ACTIVITY_STATE,
                                result);
    return std::nullopt;
}

} // namespace

WriteBackgroundActivity::WriteBackgroundActivity() : Core::DeviceOperation(RunInPasses) {}

std::string WriteBackgroundActivity::name() const
{
    return OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE;
}

Core::DeviceOperation::EnAction WriteBackgroundActivity::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteBackgroundActivity::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteBackgroundActivityFilter());
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    const std::optional<ActivityState> state = requestedState(*this, result);
    if (!state)
    {
        return result;
    }
    // Absent means TRUE; any text but the TRUE value means FALSE.
    const bool holdHotPlugEvents =
        !hasArgument(ATTR_NAME_DISABLE_HOTPLUG_EVENTS) ||
        argumentEquals(ATTR_NAME_DISABLE_HOTPLUG_EVENTS, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE);
    // The hot-plug choice travels as the command's index: 1 when events are held with background
    // activity (argument absent or TRUE), 0 for any other text, for example FALSE.
    const std::uint32_t index = holdHotPlugEvents ? 1 : 0;
    // Only one of the two commands is built, and each sends the same index and a zero second
    // value.
    if (*state == ActivityState::Pause)
    {
        NoTransferControllerCommand<PauseBackgroundActivityTrait> pause(index, 0);
        executeAndReport(pause, controller, result);
    }
    else
    {
        NoTransferControllerCommand<ResumeBackgroundActivityTrait> resume(index, 0);
        executeAndReport(resume, controller, result);
    }
    return result;
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::SEP& sep)
{
    Core::OperationReturn result;
    setCSMIActivity(result, sep);
    return result;
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::NonOstrelArrayPhysicalDrive& drive)
{
    Core::OperationReturn result;
    setCSMIActivity(result, drive);
    return result;
}

void WriteBackgroundActivity::setCSMIActivity(Core::OperationReturn& result,
                                              Interface::SysMod::CSMIDevice& csmiDevice) const
{
    // Parsing is repeated here so the SEP and drive visits refuse a bad state the same way as the
    // controller visit.
    const std::optional<ActivityState> state = requestedState(*this, result);
    if (!state)
    {
        return;
    }
    // The CSMI command carries only the direction; the hot-plug argument has no effect on this
    // path.
    CSMIPauseResumeActivity command(*state == ActivityState::Pause ? CSMIPauseResumeActivity::Pause
                                                                   : CSMIPauseResumeActivity::Resume);
    if (!command.send(csmiDevice))
    {
        // The adapter refused the request or never got it: the activity is
        // not what the caller asked for.
        result.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILURE));
    }
}

Common::shared_ptr<Core::Capability>
WriteBackgroundActivity::capability(Common::shared_ptr<Core::Device> device)
{
    RootSettingCapability tree;
    auto state = tree.addArgument(ATTR_NAME_BACKGROUND_ACTIVITY_STATE, ATTR_VALUE_CARDINALITY_SINGLE);
    // Neither state is marked as default or current because the operation does not read the
    // present state back.
    tree.addValue(state, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE, false, false);
    tree.addValue(state, ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE, false, false);
    // The hot-plug class is published only for array controllers, the one device type whose visit
    // reads it; with a null device only the state class is returned.
    if (device && device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        auto hotPlug = tree.addArgument(ATTR_NAME_DISABLE_HOTPLUG_EVENTS, ATTR_VALUE_CARDINALITY_SINGLE);
        // TRUE is the default, matching visit, which treats an absent argument as TRUE.
        tree.addValue(hotPlug, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE, true, false);
        tree.addValue(hotPlug, ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE, false, false);
    }
    return tree.root();
}

} // namespace Operations
