/*
 * A disk extent keeps all its state in attributes that the constructor sets once. Identity rests
 * on the extent number alone, and the unique id puts that number, tagged DE, below the storage
 * volume. Visits are routed to VisitorDiskExtent through acceptAs.
 */
#include "schema/DiskExtent.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorDiskExtent.h"

namespace Schema
{

DiskExtent::DiskExtent(std::uint32_t extentNumber, std::uint64_t offset, std::uint64_t size,
                       const std::string& mountPoint)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_DISK_EXTENT));
    setAttribute(Core::Attribute(ATTR_NAME_DISK_EXTENT_NUMBER, std::to_string(extentNumber)));
    setAttribute(Core::Attribute(ATTR_NAME_DISK_EXTENT_OFFSET, std::to_string(offset)));
    setAttribute(Core::Attribute(ATTR_NAME_DISK_EXTENT_SIZE, std::to_string(size)));
    // An empty mount point is published as Offline, so the attribute always carries a text.
    setAttribute(Core::Attribute(ATTR_NAME_DISK_EXTENT_MOUNT_POINT,
                                 mountPoint.empty() ? std::string("Offline") : mountPoint));
}

bool DiskExtent::IsSameDevice(const Core::Device& other) const
{
    // The dynamic_cast keeps any other device class from matching, even one that carries the same
    // type and number attributes.
    return dynamic_cast<const DiskExtent*>(&other) != nullptr &&
           sameTypedAttribute(*this, other, ATTR_VALUE_TYPE_DISK_EXTENT, ATTR_NAME_DISK_EXTENT_NUMBER);
}

std::string DiskExtent::BuildUniqueId() const
{
    return idBelowStorageVolume(*this, "DE", getAttributeString(ATTR_NAME_DISK_EXTENT_NUMBER));
}

Core::OperationReturn DiskExtent::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorDiskExtent>(*this, visitor);
}

} // namespace Schema
