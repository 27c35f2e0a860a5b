#pragma once

#include "commands/BMICForwardDevice.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorExpander.h"
#include "schema/VisitorPhysicalDrive.h"
#include "schema/VisitorSEP.h"
#include "schema/VisitorTapeDrive.h"

#include <cstdint>
#include <string>

namespace Operations
{

// Finds the phys of an expander, a physical drive, a SEP or a tape drive that
// an array controller reports, from the controller's Identify Physical Drive
// reply for the device's number: one phy per phy the reply counts (at most
// the 256 its tables hold), with its status and, when something is attached,
// its link rates and the attached device's type and controller index.
//
// A failed identify is the result; the device then gets no phys.
class DiscoverPhy : public Schema::VisitorExpander,
                    public Schema::VisitorPhysicalDrive,
                    public Schema::VisitorSEP,
                    public Schema::VisitorTapeDrive,
                    public Core::DeviceOperation
{
public:
    DiscoverPhy();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::TapeDrive& tapeDrive) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn createPhys(Core::Device& device, BMICForwardDevice& transport, std::uint16_t index);
};

} // namespace Operations
