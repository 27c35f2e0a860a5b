/*
 * Decides whether a raw command operation may run on a device and builds the failure result for a
 * device without the needed transport. rawCommandVerdict runs the activation guard through
 * rawActivationVerdict first and only then tests the transport, so an activation refusal keeps its
 * own reason.
 */
#include "operations/raw/RawCommandArgument.h"

#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

Core::FilterReturn rawActivationVerdict(Common::shared_ptr<Core::Device> device, ActivationSearch search,
                                        int refusePending)
{
    Core::DeviceFinder finder(device);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const Common::shared_ptr<Core::Device> controller =
        finder.findFirst(search == ActivationSearch::DeviceAndAbove ? Core::DeviceFinder::MODE_UP
                                                                    : Core::DeviceFinder::MODE_DOWN);
    // Without a controller the default verdict is returned, which the guard's rule counts as
    // allowed.
    return controller ? Schema::FilterOFAStatus(refusePending).apply(controller) : Core::FilterReturn();
}

Core::FilterReturn rawCommandVerdict(Common::shared_ptr<Core::Device> device, ActivationSearch search,
                                     int refusePending, bool hasTransport, const char* noTransportReason)
{
    Core::FilterReturn verdict = rawActivationVerdict(device, search, refusePending);
    // Only an allowed verdict is turned into an unavailable one, so an earlier refusal's reason is
    // not overwritten.
    if (verdict.isAllowed() && !hasTransport)
    {
        verdict.setUnavailable(noTransportReason);
    }
    return verdict;
}

Core::OperationReturn noTransport(const char* failureReason)
{
    Core::OperationReturn result(ATTR_VALUE_STATUS_FAILURE);
    // A null reason gives a bare failure with no reason attribute.
    if (failureReason != nullptr)
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_OPERATION_FAILURE_REASON, failureReason));
    }
    return result;
}

} // namespace Operations
