/*
 * Returns a default-constructed verdict for every device, without reading the device.
 */
#include "operations/write/WriteSetCapabilityMaskFilter.h"

namespace Operations
{

Core::FilterReturn WriteSetCapabilityMaskFilter::applyImpl(Common::shared_ptr<Core::Device>) const
{
    return Core::FilterReturn();
}

} // namespace Operations
