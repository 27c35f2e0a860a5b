#pragma once

#include "core/DeviceOperation.h"

#include <string>

namespace Operations
{

// Sends a client's SCSI request record (ATTR_NAME_SCSI_REQUEST, a SCSIRequest*) or command object
// (ATTR_NAME_SCSI_COMMAND, a ScsiCommand*) through the device's SCSI transport.
class WriteSCSICommand : public Core::DeviceOperation
{
public:
    WriteSCSICommand();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
