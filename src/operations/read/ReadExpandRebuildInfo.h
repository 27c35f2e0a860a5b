#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorLogicalDrive.h"

#include <string>

namespace Operations
{

// Reads the expand and rebuild progress of a logical drive, when a client
// asks.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadExpandRebuildInfo : public Schema::VisitorLogicalDrive,
                              public Core::DeviceOperation,
                              public NotYetBuilt
{
public:
    ReadExpandRebuildInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
};

} // namespace Operations
