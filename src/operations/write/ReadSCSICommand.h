#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Sends a client's SCSI command that reads data.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadSCSICommand : public Core::DeviceOperation, public NotYetBuilt
{
public:
    ReadSCSICommand();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
