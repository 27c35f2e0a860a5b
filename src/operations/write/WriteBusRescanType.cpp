#include "operations/write/WriteBusRescanType.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteBusRescanType::WriteBusRescanType() : Core::DeviceOperation(RunInPasses) {}

std::string WriteBusRescanType::name() const
{
    return OPERATION_WRITE_BUS_RESCAN_TYPE;
}

Core::DeviceOperation::EnAction WriteBusRescanType::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteBusRescanType::visit(Schema::ModRoot&)
{
    return notBuilt();
}

} // namespace Operations
