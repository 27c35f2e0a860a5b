#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Sends a client's ATA command to a drive.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class SendATACommand : public Core::DeviceOperation, public NotYetBuilt
{
public:
    SendATACommand();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
