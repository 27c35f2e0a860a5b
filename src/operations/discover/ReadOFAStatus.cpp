/*
 * Connects the online firmware activation status reading to the operation framework: a discover
 * action run in passes and bottom up, gated by ReadOFAStatusFilter, whose visit lets
 * publishOFAStatus write the status.
 */
#include "operations/discover/ReadOFAStatus.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/discover/ReadOFAStatusFilter.h"
#include "operations/read/OFAStatus.h"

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

Common::shared_ptr<Core::Filter> ReadOFAStatus::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadOFAStatusFilter());
}

Core::OperationReturn ReadOFAStatus::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // publishOFAStatus reports into this result, which the visit returns as it stands.
    publishOFAStatus(controller, result);
    return result;
}

} // namespace Operations
