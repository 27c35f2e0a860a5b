// What a RAID controller reports of its logical drives beyond their
// configuration and status.
#include "platform/sim/LogicalDriveHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/ControllerTopicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"

#include <algorithm>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;
using LogicalDrives = std::map<std::uint16_t, ControllerState::LogicalDrive>;

// The adapter's controller-side state of its logical drives, keyed by logical drive number.
const LogicalDrives& logicalDrivesOf(const BmicCall& call)
{
    return call.cdb.adapter.controllerState.logicalDrives;
}

// Returns the first of the adapter's targets that is a logical drive of the number, or nullptr if
// there is none.
const Target* logicalDriveTarget(const BmicCall& call, std::uint16_t number)
{
    return call.cdb.machine.firstTarget(
        call.cdb.adapter, [number](const Target& target)
        { return target.kind == DeviceKind::LogicalDrive && target.logicalDriveNumber == number; });
}

bool isZero(const Address8& address)
{
    return std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
}

CdbResult identifyLogicalDrive(const BmicCall& call)
{
    // The unit is the low byte and the extension the high byte. For example, unit 0x05 with
    // extension 0x01 gives drive 261.
    const auto number = static_cast<std::uint16_t>(call.unit | (call.extension << 8));
    const Target* target = logicalDriveTarget(call, number);
    if (target == nullptr)
    {
        return CdbResult::invalidField();
    }
    const auto found = logicalDrivesOf(call).find(number);
    Bytes reply(512, 0);
    // Little-endian fields of a 512-byte reply. The block size is clamped to 16 bits and the block
    // count to 32 bits at offset 2, while the full 64-bit count goes to offset 94.
    Io::writeLe16(reply, 0, static_cast<std::uint16_t>(std::min(target->blockSize, 0xFFFFu)));
    Io::writeLe32(reply, 2,
                  static_cast<std::uint32_t>(std::min<std::uint64_t>(target->blockCount, 0xFFFFFFFFULL)));
    Io::writeLe64(reply, 94, target->blockCount);
    // The fault tolerance mode and label are written only when the controller state holds this
    // drive; otherwise those bytes stay zero.
    if (found != logicalDrivesOf(call).end())
    {
        Io::writeU8(reply, 22, found->second.layout.faultToleranceMode());
        const std::string& label = found->second.details.label;
        std::copy(label.begin(), label.end(), reply.begin() + 30);
    }
    // An all-zero WWID writes neither the WWID at offset 102 nor the LUN address at offset 110.
    if (!isZero(target->wwid))
    {
        std::copy(target->wwid.begin(), target->wwid.end(), reply.begin() + 102);
        std::copy(target->lunAddress.begin(), target->lunAddress.end(), reply.begin() + 110);
    }
    return CdbResult::good(std::move(reply));
}

// The statistics (selector 1) or settings (selector 0) page of a logical
// unit in an SSD caching pair.
CdbResult logicalUnitCachePage(const BmicCall& call)
{
    // The low 16 bits of the index name the logical unit and the high 16 bits select the page. It
    // is reached only for selectors 0 and 1, routed by installLogicalDriveHandlers.
    const auto unit = static_cast<std::uint16_t>(call.index & 0xFFFF);
    const auto found = logicalDrivesOf(call).find(unit);
    // Rejected when SSD caching is unsupported, the unit has no controller state, or the unit is
    // in no caching pair.
    if (!call.cdb.adapter.controllerState.ssdCaching.supported || found == logicalDrivesOf(call).end() ||
        found->second.details.luCache.role == 0)
    {
        return CdbResult::invalidField();
    }
    const LogicalDriveDetails::LuCache& cache = found->second.details.luCache;
    Bytes reply(512, 0);
    if ((call.index >> 16) == 1)
    {
        // The statistics page gives its length as 112 and keeps the starting dirty line count at
        // offset 108.
        Io::writeLe16(reply, 0, 112);
        Io::writeU8(reply, 3, cache.state);
        Io::writeLe32(reply, 4, cache.dirtyLines);
        Io::writeLe32(reply, 108, cache.startingDirtyLines);
    }
    else
    {
        Io::writeLe16(reply, 0, 15);
        Io::writeU8(reply, 3, cache.algorithm);
        Io::writeU8(reply, 4, cache.writePolicy);
        // A primary unit reports its own number here, and a cache unit reports its partner's
        // number.
        Io::writeLe16(reply, 5, cache.role == 2 ? unit : cache.other);
        Io::writeLe32(reply, 7, cache.lineBlocks);
        Io::writeU8(reply, 13, cache.requestedWritePolicy);
        Io::writeU8(reply, 14, cache.writePolicyReason);
    }
    return CdbResult::good(std::move(reply));
}

// The cache-disabled map past the fixed part of the cache configuration
// reply, one bit per logical drive the controller supports.
void completeCacheDisabledMap(const BmicCall& call, Bytes& reply)
{
    // The map starts at offset 384 and takes ceil(maxLogical / 8) bytes; for example, 20 drives
    // need 3 bytes. The reply is only grown, and its total size field at offset 16 is rewritten
    // only when it grows.
    constexpr std::size_t Map = 384;
    const std::uint16_t maxLogical = call.cdb.adapter.maxLogicalDevices;
    const std::size_t bytes = (std::size_t{maxLogical} + 7) / 8;
    if (Map + bytes > reply.size())
    {
        reply.resize(Map + bytes, 0);
        Io::writeLe32(reply, 16, static_cast<std::uint32_t>(reply.size()));
    }
    Io::writeLe16(reply, 9, static_cast<std::uint16_t>(Map));
    Io::writeLe16(reply, 20, maxLogical);
    for (const auto& [number, drive] : logicalDrivesOf(call))
    {
        // Drive n sets bit n % 8 of map byte n / 8, so drive 10 sets bit 2 of byte 385. Numbers at
        // or past maxLogical are skipped.
        if (drive.details.cacheDisabled && number < maxLogical)
        {
            reply[Map + number / 8] =
                static_cast<std::uint8_t>(reply[Map + number / 8] | (1u << (number % 8)));
        }
    }
}

// The per-logical-drive arrays of the surface status: the legacy forms for
// the first 32 logical drives, the extended forms past the fixed part.
void completeSurfaceStatus(const BmicCall& call, Bytes& reply)
{
    // The extended arrays follow one another from offset 1452: 2-byte statuses, then 4-byte pass
    // times, pass counts and reassigned counts, then 1-byte percentages. For example, a count of
    // 64 puts them at 1580, 1836, 2092 and 2348, ending at 2412.
    constexpr std::size_t Extended = 1452;
    const std::size_t count = call.cdb.adapter.maxLogicalDevices;
    const std::size_t status = Extended;
    const std::size_t passTime = status + 2 * count;
    const std::size_t passCount = passTime + 4 * count;
    const std::size_t reassigned = passCount + 4 * count;
    const std::size_t percent = reassigned + 4 * count;
    if (percent + count > reply.size())
    {
        reply.resize(percent + count, 0);
        Io::writeLe32(reply, 1422, static_cast<std::uint32_t>(reply.size()));
    }
    Io::writeLe32(reply, 1394, static_cast<std::uint32_t>(status));
    Io::writeLe32(reply, 1398, static_cast<std::uint32_t>(passTime));
    Io::writeLe32(reply, 1402, static_cast<std::uint32_t>(passCount));
    Io::writeLe32(reply, 1410, static_cast<std::uint32_t>(reassigned));
    Io::writeLe32(reply, 1442, static_cast<std::uint32_t>(percent));
    Io::writeLe16(reply, 1426, static_cast<std::uint16_t>(count));
    // 0xFFFF means no drive is initialising parity. It is overwritten below by each drive whose
    // status has none of bits 0, 1, 2 and 7 set, so the highest such number wins.
    Io::writeLe16(reply, 1390, 0xFFFF);
    for (const auto& [number, drive] : logicalDrivesOf(call))
    {
        const LogicalDriveDetails& d = drive.details;
        // The legacy arrays are fixed-size: a status byte at 1230 + n and 4-byte counters at 270,
        // 398 and 590 + 4n.
        if (number < 32)
        {
            Io::writeU8(reply, 1230 + number, d.surfaceStatus);
            Io::writeLe32(reply, 270 + 4 * std::size_t{number}, d.passTime);
            Io::writeLe32(reply, 398 + 4 * std::size_t{number}, d.passCount);
            Io::writeLe32(reply, 590 + 4 * std::size_t{number}, d.blocksReassigned);
        }
        if ((d.surfaceStatus & 0x87) == 0)
        {
            Io::writeLe16(reply, 1390, number);
            Io::writeU8(reply, 1392, d.parityPercent);
        }
        // Numbers at or past maxLogicalDevices still fill the legacy arrays and the parity fields
        // above, but they get no extended entries.
        if (number >= count)
        {
            continue;
        }
        Io::writeLe16(reply, status + 2 * std::size_t{number}, d.surfaceStatus);
        Io::writeLe32(reply, passTime + 4 * std::size_t{number}, d.passTime);
        Io::writeLe32(reply, passCount + 4 * std::size_t{number}, d.passCount);
        Io::writeLe32(reply, reassigned + 4 * std::size_t{number}, d.blocksReassigned);
        Io::writeU8(reply, percent + number, d.parityPercent);
    }
}

} // namespace

// The two sense handlers are wrapped rather than replaced. table.bmic fetches the handler already
// registered, so this must run after that handler is installed.
void installLogicalDriveHandlers(HandlerTable& table)
{
    namespace C = ControllerInfo;
    namespace L = LogicalDriveCommands;
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, L::IdentifyLogicalDrive, identifyLogicalDrive);
    const BmicHandler cache = table.bmic(Controller, C::SenseCacheConfiguration);
    const BmicHandler cacheConfiguration = completingBmic(cache, completeCacheDisabledMap);
    table.addBmic(Controller, C::SenseCacheConfiguration,
                  [cache, cacheConfiguration](const BmicCall& call)
                  {
                      // Unit 1 with selector 0 or 1 gets a logical unit cache page. Index 0 gets
                      // the earlier reply together with completeCacheDisabledMap, and any other
                      // index gets the earlier handler unchanged.
                      if (call.unit == 1 && (call.index >> 16) <= 1)
                      {
                          return logicalUnitCachePage(call);
                      }
                      return call.index == 0 ? cacheConfiguration(call) : cache(call);
                  });
    // Surface status pairs the earlier handler with completeSurfaceStatus for every call.
    table.addBmic(Controller, C::SenseSurfaceStatus,
                  completingBmic(table.bmic(Controller, C::SenseSurfaceStatus), completeSurfaceStatus));
}

} // namespace Platform::Sim
