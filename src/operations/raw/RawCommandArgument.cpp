#include "operations/raw/RawCommandArgument.h"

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

} // namespace Operations
