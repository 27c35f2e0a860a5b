#include "core/NullFilter.h"

namespace Core
{

FilterReturn NullFilter::applyImpl(Common::shared_ptr<Device>) const
{
    return FilterReturn();
}

} // namespace Core
