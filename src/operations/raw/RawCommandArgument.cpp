#include "operations/raw/RawCommandArgument.h"

#include "core/vocabulary/AttributeNames.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

Core::FilterReturn rawCommandVerdict(Common::shared_ptr<Core::Device> device, int refusePending,
                                     bool hasTransport, const char* noTransportReason)
{
    Core::FilterReturn verdict = Schema::FilterOFAStatus(refusePending).apply(device);
    if (verdict.isAllowed() && !hasTransport)
    {
        verdict.setUnavailable(noTransportReason);
    }
    return verdict;
}

Core::OperationReturn noTransport(const char* failureReason)
{
    Core::OperationReturn result(ATTR_VALUE_STATUS_FAILURE);
    if (failureReason != nullptr)
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_OPERATION_FAILURE_REASON, failureReason));
    }
    return result;
}

} // namespace Operations
