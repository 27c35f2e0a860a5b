#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorNonOstrelArrayPhysicalDrive.h"
#include "schema/VisitorPhysicalDrive.h"

#include <string>

namespace Operations
{

// Reads the extended health logs of a drive (NVMe, SCSI or ATA).
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadExtendedInfo : public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorNonOstrelArrayPhysicalDrive,
                         public Core::DeviceOperation,
                         public NotYetBuilt
{
public:
    ReadExtendedInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::NonOstrelArrayPhysicalDrive& drive) override;
};

} // namespace Operations
