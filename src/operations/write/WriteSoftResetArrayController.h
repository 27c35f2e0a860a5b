#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Makes an array controller perform a soft reset (controller command 0x40,
// no data). A refusal, or a command that never reaches the controller, fails
// the run with the command's status.
class WriteSoftResetArrayController : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    WriteSoftResetArrayController();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
