#pragma once

#include "core/DeviceOperation.h"

#include <string>

namespace Operations
{

// Sends a client's controller command object (ATTR_NAME_BMIC_COMMAND, a BmicCommand*) or request
// record (ATTR_NAME_BMIC_REQUEST, a BMICRequest*) through the controller's transport.
class WriteBMICCommand : public Core::DeviceOperation
{
public:
    WriteBMICCommand();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
