/*
 * The public test forwards to the subclass's applyImpl and returns its verdict unchanged.
 */
#include "core/Filter.h"

namespace Core
{

FilterReturn Filter::apply(Common::shared_ptr<Device> device) const
{
    return applyImpl(device);
}

} // namespace Core
