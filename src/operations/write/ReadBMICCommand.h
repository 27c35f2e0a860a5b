#pragma once

#include "core/DeviceOperation.h"

#include <string>

namespace Operations
{

// Sends a client's controller command object (ATTR_NAME_BMIC_COMMAND, a BmicCommand*) through
// the controller's transport; the client reads the reply and the completion record from the object.
class ReadBMICCommand : public Core::DeviceOperation
{
public:
    ReadBMICCommand();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
