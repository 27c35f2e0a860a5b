#include "operations/discover/ReadOFAStatus.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadOFAStatus::ReadOFAStatus() : Core::DeviceOperation(RunInPassesAndBottomUp) {}

std::string ReadOFAStatus::name() const
{
    return OPERATION_READ_CONTROLLER_OFA_STATUS;
}

Core::DeviceOperation::EnAction ReadOFAStatus::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn ReadOFAStatus::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
