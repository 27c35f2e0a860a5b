#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"

#include <string>

namespace Schema
{

// The product id under which the name and flash parameter tables know an
// enclosure or SEP: its ATTR_NAME_PRODUCT_ID, replaced by its family id when
// it is a listed product id of a family. Ids beginning "IE " and "EE " name
// the internal and external family when the device's nearest named
// controller is of the storage-array firmware family, and stay as they are
// otherwise. Empty for a device without a product id. Each call holds one
// process-wide lock, the walk over the parents included.
std::string normalizeEnclosureProductId(const Common::shared_ptr<Core::Device>& device);

} // namespace Schema
