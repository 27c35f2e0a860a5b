#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorLogicalDrive.h"

#include <string>

namespace Operations
{

// Finds the parity groups of a logical drive.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverParityGroup : public Schema::VisitorLogicalDrive,
                            public Core::DeviceOperation,
                            public NotYetBuilt
{
public:
    DiscoverParityGroup();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
};

} // namespace Operations
