#include "operations/read/ReadPortInfo.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadPortInfo::ReadPortInfo() : Core::DeviceOperation(RunInPasses) {}

std::string ReadPortInfo::name() const
{
    return OPERATION_READ_PORT_INFO;
}

Core::DeviceOperation::EnAction ReadPortInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadPortInfo::visit(Schema::Port&)
{
    return notBuilt();
}

} // namespace Operations
