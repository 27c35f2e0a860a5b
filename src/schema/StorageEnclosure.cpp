/*
 * Builds the enclosure device and matches rediscovered enclosures by key. On a match it takes the
 * fresh copy's key, boxes, drive paths and SEP, so the lists filled by a discovery replace the old
 * ones rather than adding to them.
 */
#include "schema/StorageEnclosure.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorStorageEnclosure.h"

namespace Schema
{

StorageEnclosure::StorageEnclosure(std::uint8_t boxNumber, const std::string& serialNumber,
                                   const std::string& key)
    : m_key(key)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE));
    setAttribute(Core::Attribute(ATTR_NAME_BOX, std::to_string(boxNumber)));
    setAttribute(Core::Attribute(ATTR_NAME_SERIAL_NUMBER, serialNumber));
}

bool StorageEnclosure::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const StorageEnclosure*>(&other);
    return device != nullptr && device->m_key == m_key;
}

void StorageEnclosure::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    const auto* enclosure = dynamic_cast<const StorageEnclosure*>(fresh.get());
    // Any device that is not an enclosure leaves this one unchanged.
    if (enclosure == nullptr)
    {
        return;
    }
    m_key = enclosure->m_key;
    m_boxes = enclosure->m_boxes;
    m_drivePaths = enclosure->m_drivePaths;
    m_sep = enclosure->m_sep;
}

std::string StorageEnclosure::BuildUniqueId() const
{
    // The id is the controller's id plus ",SE:" and the key, so it does not depend on the box
    // number or serial number attributes.
    return idBelowController(*this, "SE", m_key);
}

Core::OperationReturn StorageEnclosure::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorStorageEnclosure>(*this, visitor);
}

} // namespace Schema
