#pragma once

#include "commands/BMICForwardDevice.h"
#include "commands/LogicalDriveLayouts.h"
#include "common/CloneableInherit.h"
#include "common/CopyPtr.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteLogicalIODevice.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Schema
{

// A logical drive of an array controller, numbered by the controller; reached for SCSI and logical I/O
// through its disk's device path, for controller commands through the controller.
class LogicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, LogicalDrive>,
      public BMICForwardDevice,
      public Interface::SysMod::ConcreteSCSIDevice,
      public Interface::SysMod::ConcreteLogicalIODevice,
      public Core::DeviceOperationRegistry<LogicalDrive>
{
public:
    LogicalDrive(std::uint16_t logicalDriveNumber, const std::string& devicePath);
    LogicalDrive(const LogicalDrive& other) = default;

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

    // Appends one state text to the list held in ATTR_NAME_STATE (duplicates are kept).
    void AddState(const std::string& value);

    // The drives whose capacity a RAID level leaves for data. A drive count of 0 takes the number of data
    // drives of the parent array, an empty level this drive's ATTR_NAME_RAID, a parity group count of
    // 0xFFFF this drive's ATTR_NAME_PARITY_GROUP_COUNT (0 without it). Differences that would fall below
    // zero give 0; unknown levels give 0.
    std::uint16_t GetUsableDriveCount(std::uint16_t driveCount, const std::string& raidLevel,
                                      std::uint16_t parityGroupCount) const;
    // The data drives of one parity group, with the inputs completed as above; signed, so a level that
    // needs more drives than it has gives a negative count.
    std::int64_t GetDataDrivesPerGroup(std::uint16_t driveCount, const std::string& raidLevel,
                                       std::uint16_t parityGroupCount) const;

    // The data offset and blocks per drive of a configuration reply. The 32-bit fields hold 0xFFFFFFFF
    // when the value does not fit; below a controller that supports drives above 2 TiB each such field
    // is then taken from its 64-bit counterpart.
    void ReadBlockCounts(const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& reply, std::uint64_t& dataOffset,
                         std::uint64_t& blocksPerDrive) const;

private:
    void completeCounts(std::uint16_t& driveCount, std::string& raidLevel,
                        std::uint16_t& parityGroupCount) const;
};

// ReadBlockCounts of a configuration reply read through a device below the
// controller (the controller is searched for upward from it).
void readBlockCounts(const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& reply, Common::shared_ptr<Core::Device> below,
                     std::uint64_t& dataOffset, std::uint64_t& blocksPerDrive);

// The device's ATTR_NAME_DRIVE_NUMBER as a number; 0 when absent.
std::uint16_t getLogicalDriveNumber(const Core::Device& device);

// The ATTR_VALUE_RAID_ text of a logical drive configuration; empty for a combination no level has.
std::string raidLevelText(std::uint8_t faultToleranceMode, std::uint8_t dataDistributionMode,
                          std::uint16_t drivesConsumedForFaultTolerance);

// The ATTR_VALUE_STATUS_ text of a logical drive status reply: the unit status, with an OK unit whose
// erase flag is set reported as erasing; unknown without a reply.
std::string logicalDriveStatusText(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& reply);

// True when the other logical drive is the drive's partner in a split mirror set: distinct drive numbers,
// signatures that name each other, fitting RAID levels, equal sizes and geometry, and, on a controller
// with encryption enabled, the same encryption state.
bool isSplitMirrorPartner(const Core::Device& drive, Common::shared_ptr<Core::Device> controller,
                          const Core::Device& other);

// A decimal number at the start of a text (white space, one optional sign, digits); 0 without digits.
std::int64_t parseDecimal(std::string_view text);

} // namespace Schema
