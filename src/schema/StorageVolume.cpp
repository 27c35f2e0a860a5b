/*
 * Builds a volume device whose identity rests on one key. The constructor chooses the key once,
 * and it is then used both to match rediscovered volumes and, after ",SV:", in the unique id below
 * the nearest controller.
 */
#include "schema/StorageVolume.h"

#include "common/TextUtil.h"
#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorStorageVolume.h"
#include <zlib.h>

namespace Schema
{

StorageVolume::StorageVolume(const std::string& devicePath, const std::string& uniqueIdentifier,
                             const std::string& model, const std::string& serialNumber)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath), m_volumeKey(uniqueIdentifier), m_model(model),
      m_serialNumber(serialNumber)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_VOLUME));
    setAttribute(Core::Attribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, uniqueIdentifier));
    setAttribute(Core::Attribute(ATTR_NAME_VOLUME_MODEL, model));
    setAttribute(Core::Attribute(ATTR_NAME_VOLUME_SERIAL_NUMBER, serialNumber));
    // Without an identifier of its own the volume is known by its serial number,
    // else by a checksum of its device path.
    if (m_volumeKey.empty())
    {
        if (!serialNumber.empty())
        {
            // Only the key is trimmed; the serial number attribute keeps the text as given, so "
            // AB1 " gives the key "VSN_AB1".
            m_volumeKey = "VSN_" + Common::trim(serialNumber);
        }
        else
        {
            const auto* bytes = reinterpret_cast<const Bytef*>(devicePath.data());
            // The key is the zlib CRC-32 of the path bytes, started from 0 and written in decimal,
            // so the same path gives the same key on every discovery.
            m_volumeKey = "CHK_" + std::to_string(crc32(0, bytes, static_cast<uInt>(devicePath.size())));
        }
    }
}

bool StorageVolume::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const StorageVolume*>(&other);
    // Volumes with equal keys count as one volume even when their paths differ.
    return device != nullptr && device->m_volumeKey == m_volumeKey;
}

std::string StorageVolume::BuildUniqueId() const
{
    return idBelowController(*this, "SV", m_volumeKey);
}

Core::OperationReturn StorageVolume::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorStorageVolume>(*this, visitor);
}

} // namespace Schema
