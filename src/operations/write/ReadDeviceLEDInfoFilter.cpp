/*
 * Passes the device to the online firmware activation status filter and returns its verdict
 * unchanged.
 */
#include "operations/write/ReadDeviceLEDInfoFilter.h"

#include "schema/FilterOFAStatus.h"

namespace Operations
{

namespace
{

constexpr int AllowPendingActivation = 0;

} // namespace

Core::FilterReturn ReadDeviceLEDInfoFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    return Schema::FilterOFAStatus(AllowPendingActivation).apply(device);
}

} // namespace Operations
