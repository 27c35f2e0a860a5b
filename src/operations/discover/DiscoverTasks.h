#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"
#include "sysmod/BMICDevice.h"

#include <string>

namespace Operations
{

// Represents the background surface scan of an array controller as a task
// device named "SurfaceScan", whose status tells whether the scan runs (a
// surface delay other than 0) or is stopped. When Sense Surface Status cannot
// be read, the task stands without a status; the failure is not the
// operation's. Tasks are matched by their name, so the task found again keeps
// its object. Runs only where a client allows it.
class DiscoverTasks : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    // The name of the surface scan task.
    static constexpr char SurfaceScanTask[] = "SurfaceScan";

    DiscoverTasks();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn createTasks(Core::Device& controller, Interface::SysMod::BMICDevice& transport);
    void createSurfaceScanTask(Core::Device& controller, Interface::SysMod::BMICDevice& transport);
};

} // namespace Operations
