/*
 * Publishes an array controller's background surface scan as a task device. visit passes the
 * controller as both device and transport to createTasks, which checks the type attribute and
 * calls createSurfaceScanTask. That method sends Sense Surface Status and, when it can read it,
 * sets a running or stopped status. It then publishes the task, and after a failed read it strips
 * any status the task object still carries. The returned result stays the default one, whatever
 * the read gives.
 */
#include "operations/discover/DiscoverTasks.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverTasksFilter.h"
#include "schema/ArrayController.h"
#include "schema/Tasks.h"

#include <cstddef>

namespace Operations
{

namespace
{

// The reply must reach the end of wSurfaceDelay: its offset plus the size of one word.
constexpr std::size_t SurfaceDelayEnd = offsetof(SURFACE_STATUS, wSurfaceDelay) + sizeof(Layout::Word);

} // namespace

DiscoverTasks::DiscoverTasks() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverTasks::name() const
{
    return OPERATION_DISCOVER_TASKS;
}

Core::DeviceOperation::EnAction DiscoverTasks::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverTasks::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverTasksFilter());
}

Core::OperationReturn DiscoverTasks::visit(Schema::ArrayController& controller)
{
    return createTasks(controller, controller);
}

Core::OperationReturn DiscoverTasks::createTasks(Core::Device& controller,
                                                 Interface::SysMod::BMICDevice& transport)
{
    Core::OperationReturn result;
    // A device whose type attribute is not array controller gets no task; the default result is
    // returned either way.
    if (controller.attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        createSurfaceScanTask(controller, transport);
    }
    return result;
}

void DiscoverTasks::createSurfaceScanTask(Core::Device& controller, Interface::SysMod::BMICDevice& transport)
{
    // Created with an empty first argument and the task name; the name attribute below repeats the
    // same text.
    Common::shared_ptr<Core::Device> task(new Schema::Tasks("", SurfaceScanTask));
    add(*task, ATTR_NAME_TASK_NAME, SurfaceScanTask);
    add(*task, ATTR_NAME_TASK_TYPE, ATTR_VALUE_TASK_TYPE_SURFACE_SCAN);

    SenseControllerCommand<SenseSurfaceStatusTrait> surfaceStatus;
    Core::OperationReturn statusResult;
    // A reply too short to hold the delay tells nothing of the scan.
    const bool read = executeAndReport(surfaceStatus, transport, statusResult) && statusResult.isSuccess() &&
                      surfaceStatus.request().m_dataLength >= SurfaceDelayEnd;
    // Example: a delay of 0 gives stopped and any other value gives running; when read is false,
    // no status attribute is added at all.
    if (read)
    {
        add(*task, ATTR_NAME_TASK_STATUS,
            surfaceStatus.reply()->wSurfaceDelay != 0 ? ATTR_VALUE_TASK_STATUS_RUNNING
                                                      : ATTR_VALUE_TASK_STATUS_STOPPED);
    }
    publish(controller, task);
    // The removal runs after publish and goes over the controller's children, so it reaches
    // whichever object then stands for the task.
    if (!read)
    {
        // The task found again keeps its object: a status read before is no
        // longer known and must not stand.
        for (auto it = controller.ChildrenBegin(); it != controller.ChildrenEnd(); ++it)
        {
            if ((*it)->IsSameDevice(*task))
            {
                (*it)->removeAttribute(ATTR_NAME_TASK_STATUS);
            }
        }
    }
}

} // namespace Operations
