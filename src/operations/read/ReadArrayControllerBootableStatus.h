#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Tells whether an array controller is the machine's boot controller: its
// slot and subsystem id looked up in the first entry of the platform's
// boot-order table (Core::SysMod::IPLTable), published as
// ATTR_NAME_IS_BOOT_CONTROLLER. Sends no controller command; where the
// platform offers no table the operation is unavailable.
class ReadArrayControllerBootableStatus : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    ReadArrayControllerBootableStatus();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
