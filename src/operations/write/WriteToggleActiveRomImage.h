#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Makes an array controller switch to its other firmware ROM image
// (controller command 0xFC, no data). A refusal, or a command that never
// reaches the controller, fails the run with the command's status.
class WriteToggleActiveRomImage : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    WriteToggleActiveRomImage();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

private:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
