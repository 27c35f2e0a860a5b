// The controller commands through which a RAID controller reports its
// logical drives and the drives they lie on.
#include "platform/sim/ArrayConfigHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/LogicalDriveExtent.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Drives = std::vector<std::uint16_t>;

namespace ConfigField
{
// Length of the fixed configuration reply; on a large controller the two extended maps are
// appended after it.
constexpr std::size_t Size = 1024;
constexpr std::size_t DataDistributionMode = 6;
constexpr std::size_t PhysicalDrives = 8;
constexpr std::size_t AssignedDrives = 10;
constexpr std::size_t FaultToleranceMode = 12;
constexpr std::size_t DrivesConsumed = 14;
constexpr std::size_t BlocksInLogicalDrive = 16;
constexpr std::size_t BlockSize = 24;
constexpr std::size_t MoreUnitFlags = 26;
constexpr std::size_t NumberOfParityGroups = 29;
constexpr std::size_t MaxCylinders = 30;
constexpr std::size_t MaxHeads = 32;
constexpr std::size_t SectorsPerTrack = 44;
constexpr std::size_t DriveAssignmentMap = 46;
constexpr std::size_t DistributionBlocks = 50;
constexpr std::size_t SpareAssignmentMap = 52;
constexpr std::size_t ConfigurationFlags = 57;
constexpr std::size_t OtherVolumeSignature = 58;
constexpr std::size_t DataOffset = 66;
constexpr std::size_t ParityDistributionMode = 71;
constexpr std::size_t ParityShiftFactor = 72;
constexpr std::size_t BiosDisableFlag = 73;
constexpr std::size_t BlocksOnVolume = 74;
constexpr std::size_t BlocksPerDrive = 78;
constexpr std::size_t ConfigurationVersion = 82;
constexpr std::size_t LogicalDriveProperty = 87;
constexpr std::size_t VolumeAlignExponent = 88;
constexpr std::size_t BackupTimestamp = 89;
constexpr std::size_t BigDriveAssignmentMap = 98;
constexpr std::size_t BigSpareAssignmentMap = 114;
constexpr std::size_t DriveTypeMixFlag = 131;
constexpr std::size_t ExtendedOffsetToData = 234;
constexpr std::size_t ExtendedBlocksPerDrive = 242;
constexpr std::size_t OffsetToExtendedDriveAssignmentMap = 250;
constexpr std::size_t OffsetToExtendedSpareAssignmentMap = 252;
constexpr std::size_t TotalStructureLength = 256;
constexpr std::size_t MaximumPhysicalDevices = 260;
constexpr std::size_t FixedStructureLength = 264;
constexpr std::size_t LuCacheBits = 268;
constexpr std::size_t LuCacheOtherUnitNumber = 271;
constexpr std::size_t LuCacheCachingAlgorithm = 273;
constexpr std::size_t LuCacheWritePolicy = 274;
constexpr std::size_t CacheLineSizeBlocks = 275;

// Bit values grouped by field: RoamingSpares and IoBypass go in MoreUnitFlags,
// OriginalConfigurationKept in ConfigurationFlags, BootDisabled and Hidden in BiosDisableFlag, and
// the next three in LogicalDriveProperty.
constexpr std::uint8_t RoamingSpares = 0x01;
constexpr std::uint8_t IoBypass = 0x08;
constexpr std::uint8_t OriginalConfigurationKept = 0x02;
constexpr std::uint8_t BootDisabled = 0x01;
constexpr std::uint8_t Hidden = 0x02;
constexpr std::uint8_t BigLogicalDrive = 0x01;
constexpr std::uint8_t SplitMirrorBackup = 0x02;
constexpr std::uint8_t CacheDrive = 0x04;
constexpr std::uint8_t LeftSymmetric = 2;
// Every logical drive reports this fixed geometry, and MaxCylinders is derived from it.
constexpr std::uint8_t Heads = 255;
constexpr std::uint8_t Sectors = 63;
} // namespace ConfigField

namespace StatusField
{
// Length of the fixed status reply; the three extended maps and then the extended spare-to-replace
// array follow it on a large controller.
constexpr std::size_t Size = 3584;
constexpr std::size_t UnitStatus = 0;
constexpr std::size_t DriveFailureMap = 1;
constexpr std::size_t MissingDriveCount = 5;
constexpr std::size_t BlocksLeftToRecover = 421;
constexpr std::size_t ReplacementDriveMap = 490;
constexpr std::size_t ActiveSpareMap = 494;
constexpr std::size_t SpareStatus = 498;
constexpr std::size_t MediaExchanged = 535;
constexpr std::size_t ExpandFailure = 537;
constexpr std::size_t SpareToReplaceMap = 499; // one byte per drive below 32
constexpr std::size_t BigDriveFailureMap = 539;
constexpr std::size_t BigReplacementDriveMap = 811;
constexpr std::size_t BigActiveSpareMap = 827;
constexpr std::size_t BigDriveRebuilding = 987;
constexpr std::size_t BigBlocksLeftToRecover = 988;
constexpr std::size_t ExtendedDriveRebuilding = 1002;
constexpr std::size_t BigSpareToReplaceMap = 843; // one byte per drive below 128
constexpr std::size_t SpareToReplaceEntries = 32;
constexpr std::size_t BigSpareToReplaceEntries = 128;
// The entry of an active spare that stands in for no drive.
constexpr std::uint16_t NoDrive = 0xFFFF;
// Each offset field gives, from the reply's first byte, where its extended array starts; it stays
// zero unless the controller is large.
constexpr std::size_t OffsetToExtendedDriveFailureMap = 1004;
constexpr std::size_t OffsetToExtendedReplacementDriveMap = 1006;
constexpr std::size_t OffsetToExtendedActiveSpareMap = 1008;
constexpr std::size_t OffsetToExtendedSpareToReplaceMap = 1012; // two bytes per drive
constexpr std::size_t MaximumPhysicalDevices = 1018;
constexpr std::size_t TotalStructureLength = 1020;
constexpr std::size_t EncryptionFlags = 1026;
constexpr std::size_t RedundantCablingFlags = 1027;
constexpr std::size_t FixedStructureLength = 1044;
constexpr std::size_t AdditionalEncryptionFlags = 1051;

constexpr std::uint8_t RedundantPathFailed = 0x02;
} // namespace StatusField

namespace PairField
{
// Whole pair info reply; its first 512 bytes hold one 16-bit word for each of the first
// TableDrives device numbers, before the length fields at 516 and 520.
constexpr std::size_t Size = 1536;
constexpr std::size_t TableDrives = 256;
constexpr std::size_t TotalStructureLength = 516;
constexpr std::size_t FixedStructureLength = 520;
} // namespace PairField

// A reply with drive maps in their three forms: the 32-bit map, the 16-byte
// map and, on a controller with more than 128 physical devices, an extended
// map past the default part located by its offset field.
class MapReply
{
public:
    // m_bytes is sized from m_extended and m_mapSize, so it works only because those members are
    // declared before it. Example: 256 devices give a 32-byte map, and a status reply with three
    // maps grows from 3584 to 3680 bytes.
    MapReply(const Adapter& adapter, std::size_t size, std::size_t extendedMaps)
        : m_extended(adapter.maxPhysicalDevices > Bmic::LegacyPhysicalDevices),
          m_mapSize((static_cast<std::size_t>(adapter.maxPhysicalDevices) + 7) / 8), m_fixedSize(size),
          m_bytes(size + (m_extended ? extendedMaps * m_mapSize : 0), 0)
    {
    }

    std::span<std::uint8_t> bytes() { return m_bytes; }
    std::size_t fixedSize() const { return m_fixedSize; }

    // Writes the drives into the map of the index among the extended maps.
    void map(std::size_t word, std::size_t big, std::size_t offsetField, std::size_t index,
             const Drives& drives)
    {
        // Extended map number index sits index map sizes past the fixed part, so its offset is
        // never zero when extended; zero here means no extended map.
        const std::size_t extended = m_extended ? m_fixedSize + index * m_mapSize : 0;
        if (extended != 0)
        {
            Io::writeLe16(m_bytes, offsetField, static_cast<std::uint16_t>(extended));
        }
        for (const std::uint16_t drive : drives)
        {
            // The word map holds drives 0-31 and the 16-byte map drives 0-127; bit drops drives
            // beyond each map, so a drive can appear in some forms only.
            bit(word, 4, drive);
            bit(big, 16, drive);
            if (extended != 0)
            {
                bit(extended, m_mapSize, drive);
            }
        }
    }

    // Moves the buffer out, so spans taken from bytes() earlier no longer refer to it.
    Bytes take() { return std::move(m_bytes); }

private:
    void bit(std::size_t offset, std::size_t size, std::size_t drive)
    {
        // Drives past the map's size are skipped rather than written into a neighbouring field.
        if (drive / 8 < size)
        {
            const std::size_t at = offset + drive / 8;
            Io::writeU8(m_bytes, at,
                        static_cast<std::uint8_t>(Io::readU8(m_bytes, at) | (1u << (drive % 8))));
        }
    }

    bool m_extended;
    std::size_t m_mapSize;
    std::size_t m_fixedSize;
    Bytes m_bytes;
};

struct AddressedDrive
{
    // Both are references: target comes from the machine, and state either comes from the
    // controller's map or is the shared static default.
    const Target& target;
    const ControllerState::LogicalDrive& state;
};

std::uint16_t addressedNumber(const BmicCall& call)
{
    // Example: unit 0x05 with extension 0x01 gives logical drive number 0x0105, that is 261.
    return static_cast<std::uint16_t>(call.unit | (call.extension << 8));
}

// The controller's logical drive of the number the command addresses (unit
// byte low, extension byte high); nothing when it has none.
std::optional<AddressedDrive> logicalDrive(const BmicCall& call)
{
    const std::uint16_t number = addressedNumber(call);
    for (const Target* target : call.cdb.machine.targetsOf(call.cdb.adapter))
    {
        // The target decides whether the drive exists; a missing entry in the controller state
        // only means default, healthy state, not an unconfigured drive.
        if (target->kind == DeviceKind::LogicalDrive && target->logicalDriveNumber == number)
        {
            static const ControllerState::LogicalDrive healthy;
            const auto& drives = call.cdb.adapter.controllerState.logicalDrives;
            const auto found = drives.find(number);
            return AddressedDrive{*target, found != drives.end() ? found->second : healthy};
        }
    }
    return std::nullopt;
}

// What the controller answers for a number it has no logical drive of: an
// unconfigured logical drive (all zero: no assigned drive) below its limit,
// a refusal beyond it.
CdbResult unconfigured(const BmicCall& call, std::size_t size)
{
    // The limit counts logical drives, so with 64 allowed, numbers 0-63 answer zeros and 64 onward
    // are refused.
    if (addressedNumber(call) >= call.cdb.adapter.maxLogicalDevices)
    {
        return CdbResult::invalidField();
    }
    return CdbResult::good(Bytes(size, 0));
}

// A 32-bit field that says 0xFFFFFFFF when the value needs its 64-bit twin.
std::uint32_t fit32(std::uint64_t value)
{
    // Example: 5,000,000,000 blocks do not fit, so the field says 0xFFFFFFFF and the 64-bit field
    // written beside it holds the real count.
    return value > 0xFFFFFFFFULL ? 0xFFFFFFFFU : static_cast<std::uint32_t>(value);
}

std::uint32_t signatureOf(std::uint16_t number, const LogicalDriveDetails& details)
{
    constexpr std::uint32_t DerivedSignatures = 0x3A110000;
    // A configured nonzero signature wins; otherwise each logical drive gets a distinct one from
    // its number.
    return details.signature != 0 ? details.signature : DerivedSignatures + number;
}

CdbResult configuration(const BmicCall& call, bool original)
{
    namespace F = ConfigField;
    const std::optional<AddressedDrive> drive = logicalDrive(call);
    if (!drive)
    {
        return unconfigured(call, F::Size);
    }
    const ArrayLayout& layout = drive->state.layout;
    // The original configuration falls back to the current drives when no original drive list was
    // given, so 0x55 then matches 0x50.
    const Drives& data =
        original && !layout.originalDrives.empty() ? layout.originalDrives : layout.dataDrives;
    // Two extended maps: index 0 for assigned drives and index 1 for spares.
    MapReply reply(call.cdb.adapter, F::Size, 2);
    const std::span<std::uint8_t> bytes = reply.bytes();
    // Written before the maps, which leave the length unchanged because MapReply allocates the
    // extended maps up front.
    Io::writeLe32(bytes, F::TotalStructureLength, static_cast<std::uint32_t>(bytes.size()));
    Io::writeLe32(bytes, F::FixedStructureLength, static_cast<std::uint32_t>(reply.fixedSize()));
    Io::writeLe16(bytes, F::MaximumPhysicalDevices, call.cdb.adapter.maxPhysicalDevices);
    Io::writeU8(bytes, F::DataDistributionMode, layout.dataDistributionMode());
    Io::writeLe16(bytes, F::PhysicalDrives, static_cast<std::uint16_t>(data.size()));
    Io::writeLe16(bytes, F::AssignedDrives,
                  data.empty() ? UnnamedDrives : static_cast<std::uint16_t>(data.size()));
    Io::writeLe16(bytes, F::FaultToleranceMode, layout.faultToleranceMode());
    Io::writeLe16(bytes, F::DrivesConsumed, layout.drivesConsumed());
    Io::writeLe64(bytes, F::BlocksInLogicalDrive, drive->target.blockCount);
    Io::writeLe16(bytes, F::BlockSize,
                  static_cast<std::uint16_t>(std::min(drive->target.blockSize, 0xFFFFu)));
    Io::writeU8(bytes, F::MoreUnitFlags,
                static_cast<std::uint8_t>((layout.roamingSpares ? F::RoamingSpares : 0) |
                                          (layout.ioBypass ? F::IoBypass : 0)));
    Io::writeU8(bytes, F::NumberOfParityGroups, layout.parityGroups);
    Io::writeU8(bytes, F::ConfigurationFlags,
                layout.originalDrives.empty() ? 0 : F::OriginalConfigurationKept);
    Io::writeU8(bytes, F::ConfigurationVersion, drive->state.configurationVersion);
    const LogicalDriveDetails& details = drive->state.details;
    const LogicalDriveExtent extent =
        logicalDriveExtent(call.cdb.machine, call.cdb.adapter, addressedNumber(call));
    // The volume signature takes the first four bytes of the reply.
    Io::writeLe32(bytes, 0, signatureOf(addressedNumber(call), details));
    Io::writeLe32(bytes, F::OtherVolumeSignature, details.otherSignature);
    Io::writeLe16(bytes, F::DistributionBlocks, details.stripeBlocks);
    // Start and blocks per drive come from logicalDriveExtent, each as a 32-bit field saturated by
    // fit32 plus its 64-bit twin.
    Io::writeLe32(bytes, F::DataOffset, fit32(extent.start));
    Io::writeLe64(bytes, F::ExtendedOffsetToData, extent.start);
    Io::writeLe32(bytes, F::BlocksPerDrive, fit32(extent.blocksPerDrive));
    Io::writeLe64(bytes, F::ExtendedBlocksPerDrive, extent.blocksPerDrive);
    Io::writeLe32(bytes, F::BlocksOnVolume, fit32(drive->target.blockCount));
    // Cylinders are blocks over 255 × 63 = 16065; example: 1,000,000 blocks give 62. The count is
    // capped at 0xFFFF.
    Io::writeLe16(bytes, F::MaxCylinders,
                  static_cast<std::uint16_t>(
                      std::min<std::uint64_t>(drive->target.blockCount / (F::Heads * F::Sectors), 0xFFFF)));
    Io::writeU8(bytes, F::MaxHeads, F::Heads);
    Io::writeU8(bytes, F::SectorsPerTrack, F::Sectors);
    Io::writeU8(bytes, F::ParityDistributionMode, F::LeftSymmetric);
    Io::writeU8(bytes, F::BiosDisableFlag,
                static_cast<std::uint8_t>((details.bootDisabled ? F::BootDisabled : 0) |
                                          (details.hidden ? F::Hidden : 0)));
    Io::writeU8(
        bytes, F::LogicalDriveProperty,
        static_cast<std::uint8_t>((drive->target.blockCount > 0xFFFFFFFFULL ? F::BigLogicalDrive : 0) |
                                  (details.splitMirrorBackup ? F::SplitMirrorBackup : 0) |
                                  (details.luCache.role == 1 ? F::CacheDrive : 0)));
    Io::writeU8(bytes, F::VolumeAlignExponent, details.alignExponent);
    Io::writeLe32(bytes, F::BackupTimestamp, details.backupTimestamp);
    Io::writeU8(bytes, F::DriveTypeMixFlag, details.driveTypeMix ? 1 : 0);
    Io::writeU8(bytes, F::LuCacheBits, details.luCache.role);
    // The SSD caching detail fields are written only when the drive has a caching role; otherwise
    // only the zero role byte is set.
    if (details.luCache.role != 0)
    {
        Io::writeLe16(bytes, F::LuCacheOtherUnitNumber, details.luCache.other);
        Io::writeU8(bytes, F::LuCacheCachingAlgorithm, details.luCache.algorithm);
        Io::writeU8(bytes, F::LuCacheWritePolicy, details.luCache.writePolicy);
        Io::writeLe32(bytes, F::CacheLineSizeBlocks, details.luCache.lineBlocks);
    }
    reply.map(F::DriveAssignmentMap, F::BigDriveAssignmentMap, F::OffsetToExtendedDriveAssignmentMap, 0,
              data);
    reply.map(F::SpareAssignmentMap, F::BigSpareAssignmentMap, F::OffsetToExtendedSpareAssignmentMap, 1,
              layout.spares);
    return CdbResult::good(reply.take());
}

// Which drive each active spare stands in for: a byte per spare in the two
// legacy arrays (as far as they reach and the drive fits a byte) and, on a
// controller with more than 128 physical devices, a 16-bit entry per device
// in an array past the reply's maps, located by its offset field.
void writeSpareToReplace(Bytes& reply, const Adapter& adapter, const ArrayLayout& layout)
{
    namespace F = StatusField;
    const bool extended = adapter.maxPhysicalDevices > Bmic::LegacyPhysicalDevices;
    // The extended array goes after whatever the reply already holds, which in status means after
    // its three extended maps.
    const std::size_t at = reply.size();
    if (extended)
    {
        reply.resize(at + 2 * static_cast<std::size_t>(adapter.maxPhysicalDevices), 0);
        Io::writeLe16(reply, F::OffsetToExtendedSpareToReplaceMap, static_cast<std::uint16_t>(at));
        // Rewritten because the resize grew the reply past the length written earlier.
        Io::writeLe32(reply, F::TotalStructureLength, static_cast<std::uint32_t>(reply.size()));
    }
    for (std::size_t i = 0; i < layout.activeSpares.size(); ++i)
    {
        const std::uint16_t spare = layout.activeSpares[i];
        // Active spare i is taken to replace failed drive i; a spare without a matching failed
        // drive gets NoDrive.
        const std::uint16_t replaced = i < layout.failedDrives.size() ? layout.failedDrives[i] : F::NoDrive;
        // Example: active spares [3, 40] with failed drives [7] put 7 in byte 3 of both legacy
        // arrays. Spare 40 has NoDrive, so only the 128-entry array gets 0xFF at byte 40, because
        // 40 is past the 32-entry array.
        if (replaced <= 0xFF && spare < F::SpareToReplaceEntries)
        {
            Io::writeU8(reply, F::SpareToReplaceMap + spare, static_cast<std::uint8_t>(replaced));
        }
        if (replaced <= 0xFF && spare < F::BigSpareToReplaceEntries)
        {
            Io::writeU8(reply, F::BigSpareToReplaceMap + spare, static_cast<std::uint8_t>(replaced));
        }
        if (replaced > 0xFF && spare < F::BigSpareToReplaceEntries)
        {
            // No legacy entry names a drive above 255.
            Io::writeU8(reply, F::BigSpareToReplaceMap + spare, 0xFF);
        }
        if (extended && spare < adapter.maxPhysicalDevices)
        {
            // The extended entry keeps the full 16-bit value, NoDrive included.
            Io::writeLe16(reply, at + 2 * static_cast<std::size_t>(spare), replaced);
        }
    }
}

CdbResult status(const BmicCall& call)
{
    namespace F = StatusField;
    const std::optional<AddressedDrive> drive = logicalDrive(call);
    if (!drive)
    {
        return unconfigured(call, F::Size);
    }
    const ArrayLayout& layout = drive->state.layout;
    // Three extended maps: failed drives at index 0, active spares at 1 and replacement drives at
    // 2, whatever order the calls below run in.
    MapReply reply(call.cdb.adapter, F::Size, 3);
    const std::span<std::uint8_t> bytes = reply.bytes();
    Io::writeLe32(bytes, F::TotalStructureLength, static_cast<std::uint32_t>(bytes.size()));
    Io::writeLe32(bytes, F::FixedStructureLength, static_cast<std::uint32_t>(reply.fixedSize()));
    Io::writeLe16(bytes, F::MaximumPhysicalDevices, call.cdb.adapter.maxPhysicalDevices);
    Io::writeU8(bytes, F::UnitStatus, drive->state.unitStatus);
    const LogicalDriveDetails& details = drive->state.details;
    Io::writeLe16(bytes, F::MissingDriveCount, details.missingDrives);
    Io::writeLe32(bytes, F::BlocksLeftToRecover, fit32(details.blocksLeft));
    Io::writeLe64(bytes, F::BigBlocksLeftToRecover, details.blocksLeft);
    Io::writeU8(bytes, F::SpareStatus, details.spareStatus);
    Io::writeU8(bytes, F::MediaExchanged, details.mediaExchanged ? 1 : 0);
    Io::writeU8(bytes, F::ExpandFailure, details.expandFailure ? 1 : 0);
    // With no drive rebuilding, both rebuild fields report 0xFFFF or 0xFF.
    const std::uint16_t rebuilding = details.rebuildingDrive.value_or(0xFFFF);
    Io::writeU8(bytes, F::BigDriveRebuilding,
                rebuilding < 0xFF ? static_cast<std::uint8_t>(rebuilding) : 0xFF);
    Io::writeLe16(bytes, F::ExtendedDriveRebuilding, rebuilding);
    Io::writeU8(bytes, F::EncryptionFlags, details.encryptionFlags);
    Io::writeU8(bytes, F::RedundantCablingFlags, details.pathFailure ? F::RedundantPathFailed : 0);
    Io::writeU8(bytes, F::AdditionalEncryptionFlags, details.additionalEncryptionFlags);
    reply.map(F::ReplacementDriveMap, F::BigReplacementDriveMap, F::OffsetToExtendedReplacementDriveMap, 2,
              details.replacementDrives);
    reply.map(F::DriveFailureMap, F::BigDriveFailureMap, F::OffsetToExtendedDriveFailureMap, 0,
              layout.failedDrives);
    reply.map(F::ActiveSpareMap, F::BigActiveSpareMap, F::OffsetToExtendedActiveSpareMap, 1,
              layout.activeSpares);
    // The spare-to-replace array is appended after take() because it grows the buffer beyond what
    // MapReply allocated.
    Bytes taken = reply.take();
    writeSpareToReplace(taken, call.cdb.adapter, layout);
    return CdbResult::good(std::move(taken));
}

CdbResult mirrorDrivePairs(const BmicCall& call)
{
    namespace F = PairField;
    const std::optional<AddressedDrive> drive = logicalDrive(call);
    if (!drive)
    {
        // Unlike configuration and status, any number without a logical drive is refused here,
        // even one below the controller's limit.
        return CdbResult::invalidField();
    }
    Bytes reply(F::Size, 0);
    for (std::size_t number = 0; number < F::TableDrives; ++number)
    {
        // Device numbers that are not data drives, and levels without pairs, get 0xFFFF from
        // pairWord.
        Io::writeLe16(reply, 2 * number, drive->state.layout.pairWord(static_cast<std::uint16_t>(number)));
    }
    // Both lengths are the full size, because this reply has no extended part.
    Io::writeLe32(reply, F::TotalStructureLength, static_cast<std::uint32_t>(F::Size));
    Io::writeLe32(reply, F::FixedStructureLength, static_cast<std::uint32_t>(F::Size));
    return CdbResult::good(std::move(reply));
}

} // namespace

void installArrayConfigHandlers(HandlerTable& table)
{
    namespace C = ArrayConfig;
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    // 0x50 and 0x55 share one builder and differ only in which drive list it reports.
    table.addBmic(Controller, C::SenseLogicalDriveConfiguration,
                  [](const BmicCall& call) { return configuration(call, false); });
    table.addBmic(Controller, C::SenseOriginalLogicalDriveConfiguration,
                  [](const BmicCall& call) { return configuration(call, true); });
    table.addBmic(Controller, C::SenseLogicalDriveStatus, status);
    table.addBmic(Controller, C::MirrorDrivePairInfo, mirrorDrivePairs);
}

} // namespace Platform::Sim
