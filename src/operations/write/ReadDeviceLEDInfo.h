#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Tells which physical devices of an array controller are blinking their
// identify LEDs, and for how long: the identify duration asked for, the time
// elapsed, how many devices identify and their numbers, all in the result
// (nothing is published on the controller). Read from the controller's
// maintenance report, whose per-device flags it reads within the reply.
class ReadDeviceLEDInfo : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    ReadDeviceLEDInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
