#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorExpander.h"
#include "schema/VisitorPhysicalDrive.h"
#include "schema/VisitorSEP.h"
#include "schema/VisitorTapeDrive.h"

#include <string>

namespace Operations
{

// Finds the phys of an expander, a physical drive, a SEP or a tape drive.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverPhy : public Schema::VisitorExpander,
                    public Schema::VisitorPhysicalDrive,
                    public Schema::VisitorSEP,
                    public Schema::VisitorTapeDrive,
                    public Core::DeviceOperation,
                    public NotYetBuilt
{
public:
    DiscoverPhy();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::TapeDrive& tapeDrive) override;
};

} // namespace Operations
