/*
 * Declares Array, a composite device for one array that forwards controller commands and registers
 * its operations; its state is mostly drive maps, which IsSameDevice compares and UpdateFrom
 * copies.
 */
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
    // Copying duplicates every field, as the cloning base needs.
    Array(const Array& other) = default;

    std::uint16_t GetArrayNumber() const { return m_arrayNumber; }
    const DriveMap& GetLogicalDriveMap() const { return m_logicalDriveMap; }
    const DriveMap& GetDataDriveMap() const { return m_dataDriveMap; }
    const DriveMap& GetSpareDriveMap() const { return m_spareDriveMap; }

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    // Copied whole by UpdateFrom; no attribute reflects it.
    Common::list<LogicalDriveEntry> m_logicalDrives;
    std::uint16_t m_arrayNumber;
    DriveMap m_logicalDriveMap;
    DriveMap m_dataDriveMap;
    DriveMap m_transientDataDriveMap;
    DriveMap m_spareDriveMap;
    DriveMap m_activeSpareDriveMap;
    DriveMap m_failedDriveMap;
    // 0 means dedicated and 1 roaming; the constructor names no other value.
    std::int32_t m_spareRebuildMode;
    // Kept as given; no attribute is set from it.
    bool m_ioBypassEnabled;
};

} // namespace Schema
