/*
 * Declares the volume device, which is reached as a SCSI device at its path and identified by its
 * key.
 */
#pragma once

#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A volume of the operating system on a disk of an adapter, identified by its volume key.
class StorageVolume
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, StorageVolume>,
      public Interface::SysMod::ConcreteSCSIDevice,
      public Core::DeviceOperationRegistry<StorageVolume>
{
public:
    // When the identifier is empty, the constructor derives the key from the serial number or,
    // failing that, from the path.
    StorageVolume(const std::string& devicePath, const std::string& uniqueIdentifier,
                  const std::string& model, const std::string& serialNumber);
    StorageVolume(const StorageVolume& other) = default;

    const std::string& GetVolumeKey() const { return m_volumeKey; }

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    // Never empty after construction: it holds the identifier or starts with "VSN_" or "CHK_".
    std::string m_volumeKey;
    std::string m_model;
    std::string m_serialNumber;
};

} // namespace Schema
