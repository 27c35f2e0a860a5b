#pragma once

#include "core/DeviceOperation.h"

#include <string>

namespace Operations
{

// Sends a client's ATA request record (ATTR_NAME_ATA_REQUEST, an ATARequest*) or command object
// (ATTR_NAME_ATA_COMMAND, an ATACommand*) to a SATA drive; reports success or failure and the
// registers the drive returned.
class SendATACommand : public Core::DeviceOperation
{
public:
    SendATACommand();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
