/*
 * Reads identity text out of the fixed-width fields of an Identify Physical Drive reply and adds
 * it to the device as attributes. The product id comes from the reply's model field unless the
 * caller points at another place in the same reply.
 */
#include "operations/discover/IdentifiedDeviceIdentity.h"

#include "common/HexConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "operations/AttributeWriting.h"
#include "sysmod/FixedFieldText.h"

namespace Operations
{

namespace
{

constexpr std::size_t VendorIdOffset = 0;
constexpr std::size_t VendorIdSize = 8;
constexpr std::size_t ProductIdOffset = 8;
constexpr std::size_t ProductIdSize = 16;
constexpr std::size_t WwidSize = 8;

} // namespace

void addIdentifiedDeviceIdentity(Core::AttributeSource& device, const PHYSICAL_DRIVE_STATUS& reply,
                                 const char* productId)
{
    // A null product id falls back to the model bytes after the vendor, so callers that need no
    // other place can leave the default.
    if (productId == nullptr)
    {
        productId = reply.sDriveModel + ProductIdOffset;
    }
    add(device, ATTR_NAME_VENDOR_ID, fixedFieldToString(reply.sDriveModel + VendorIdOffset, VendorIdSize));
    add(device, ATTR_NAME_PRODUCT_ID, fixedFieldToString(productId, ProductIdSize));
    add(device, ATTR_NAME_FIRMWARE_REVISION,
        fixedFieldToString(reply.sDriveFirmwareRevision, sizeof(reply.sDriveFirmwareRevision)));
    add(device, ATTR_NAME_WWID, bytesToHexString(reply.bWWID, WwidSize, ""));
}

} // namespace Operations
