#include "operations/read/ReadExtendedInfo.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadExtendedInfo::ReadExtendedInfo() : Core::DeviceOperation(RunInPasses) {}

std::string ReadExtendedInfo::name() const
{
    return OPERATION_READ_EXTENDED_INFO;
}

Core::DeviceOperation::EnAction ReadExtendedInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

Core::OperationReturn ReadExtendedInfo::visit(Schema::NonOstrelArrayPhysicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
