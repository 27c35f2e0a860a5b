#include "schema/EnclosureProductId.h"

#include "catalogue/EnclosureCatalogue.h"
#include "common/ProcessMutex.h"
#include "common/ScopedMutexLock.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

namespace Schema
{

namespace
{

Common::Synchronization::ProcessMutex& productIdLock()
{
    static Common::Synchronization::ProcessMutex lock;
    return lock;
}

// The device itself, or the first device above it that carries a controller
// name (the last one reached when none does).
Common::shared_ptr<Core::Device> nearestNamedController(Common::shared_ptr<Core::Device> device)
{
    while (device->HasParent() && !device->hasAttribute(ATTR_NAME_CONTROLLER_NAME))
    {
        Common::shared_ptr<Core::Device> parent = device->GetParent();
        if (!parent)
        {
            break;
        }
        device = parent;
    }
    return device;
}

} // namespace

std::string normalizeEnclosureProductId(const Common::shared_ptr<Core::Device>& device)
{
    if (!device)
    {
        return std::string();
    }
    // The tree lock comes first, as it does for every caller that already
    // holds it: taken after the product-id lock, the walk over the parents
    // could wait for a thread that holds the tree and waits for this lock.
    const Core::Device::TreeLock tree(*device);
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(productIdLock());
    if (!device->hasAttribute(ATTR_NAME_PRODUCT_ID))
    {
        return std::string();
    }
    const std::string productId = device->getAttributeString(ATTR_NAME_PRODUCT_ID);
    const bool internal = productId.starts_with("IE ");
    if (internal || productId.starts_with("EE "))
    {
        const Common::shared_ptr<Core::Device> controller = nearestNamedController(device);
        if (controller->attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                        ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL))
        {
            return std::string(internal ? Catalogue::internalFamilyId() : Catalogue::externalFamilyId());
        }
        return productId;
    }
    for (const Catalogue::ProductFamily& row : Catalogue::productFamilies())
    {
        if (row.productId == productId)
        {
            return std::string(row.familyId);
        }
    }
    return productId;
}

} // namespace Schema
