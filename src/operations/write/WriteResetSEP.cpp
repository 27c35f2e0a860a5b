#include "operations/write/WriteResetSEP.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteResetSEP::WriteResetSEP() : Core::DeviceOperation(RunInPasses) {}

std::string WriteResetSEP::name() const
{
    return OPERATION_WRITE_RESET_SEP;
}

Core::DeviceOperation::EnAction WriteResetSEP::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteResetSEP::visit(Schema::SEP&)
{
    return notBuilt();
}

} // namespace Operations
