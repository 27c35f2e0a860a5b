#pragma once

#include "commands/BMICForwardDevice.h"
#include "commands/DriveMap.h"
#include "common/CloneableInherit.h"
#include "common/List.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "schema/LogicalDriveEntry.h"

#include <cstdint>
#include <string>

namespace Schema
{

// One array of an array controller: a set of physical drives carrying logical drives, described by its drive
// maps. Controller commands go to the controller.
class Array : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Array>,
              public BMICForwardDevice,
              public Core::DeviceOperationRegistry<Array>
{
public:
    Array(std::uint16_t arrayNumber, const DriveMap& logicalDriveMap, const DriveMap& dataDriveMap,
          const DriveMap& transientDataDriveMap, const DriveMap& spareDriveMap,
          const DriveMap& activeSpareDriveMap, const DriveMap& failedDriveMap,
          const Common::list<LogicalDriveEntry>& logicalDrives, std::int32_t spareRebuildMode,
          bool ioBypassEnabled);
    Array(const Array& other) = default;

    std::uint16_t GetArrayNumber() const { return m_arrayNumber; }
    const DriveMap& GetLogicalDriveMap() const { return m_logicalDriveMap; }
    const DriveMap& GetDataDriveMap() const { return m_dataDriveMap; }
    // Drives of an earlier configuration of a changing logical drive that
    // no logical drive of the controller uses as data or spare drive now.
    const DriveMap& GetTransientDataDriveMap() const { return m_transientDataDriveMap; }
    const DriveMap& GetSpareDriveMap() const { return m_spareDriveMap; }
    const DriveMap& GetFailedDriveMap() const { return m_failedDriveMap; }
    // The logical drives of the array (device path of the disk, number), in
    // ascending number.
    const Common::list<LogicalDriveEntry>& GetLogicalDrives() const { return m_logicalDrives; }
    // 0 dedicated, 1 roaming; other codes are kept but publish nothing.
    std::int32_t GetSpareRebuildMode() const { return m_spareRebuildMode; }
    void SetIoBypassEnabled(bool enabled) { m_ioBypassEnabled = enabled; }
    bool IsIoBypassEnabled() const { return m_ioBypassEnabled; }

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    Common::list<LogicalDriveEntry> m_logicalDrives;
    std::uint16_t m_arrayNumber;
    DriveMap m_logicalDriveMap;
    DriveMap m_dataDriveMap;
    DriveMap m_transientDataDriveMap;
    DriveMap m_spareDriveMap;
    DriveMap m_activeSpareDriveMap;
    DriveMap m_failedDriveMap;
    std::int32_t m_spareRebuildMode;
    bool m_ioBypassEnabled;
};

// The largest data volume, in 512-byte blocks, that SSD caching of the
// device's controller (the device itself or the nearest array controller,
// else failed array controller, above it) can serve, from the caching
// parameters the controller information reading published on it; 0 when
// there is no controller or no algorithm leaves at least 64 cache lines.
// Each call reads the parameters of its own controller.
std::uint64_t ssdCachingMaximumVolumeSize(Common::shared_ptr<Core::Device> device);

} // namespace Schema
