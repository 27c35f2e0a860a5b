// REPORT PHYSICAL LUNS and REPORT LOGICAL LUNS of the array controllers.
#include "platform/sim/ReportLunsHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/ExternalControllers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t CdbLength = 12;
constexpr std::size_t CdbFormat = 1;
constexpr std::size_t CdbAllocationLength = 6; // 4, most significant byte first

// The default case covers drives, tape drives and any other kind. reportPhysical only passes
// physical kinds.
std::uint8_t deviceTypeOf(const Target& target)
{
    switch (target.kind)
    {
    case DeviceKind::Expander:
        return ReportLuns::DeviceTypeExpander;
    case DeviceKind::Sep:
        return ReportLuns::DeviceTypeSep;
    case DeviceKind::ExternalController:
        return ExternalControllers::DeviceType;
    default:
        return ReportLuns::DeviceTypeDrive;
    }
}

// Logical drives and controllers are excluded, so a physical report lists only the devices behind
// the controller.
bool isPhysical(const Target& target)
{
    return target.kind == DeviceKind::Drive || target.kind == DeviceKind::TapeDrive ||
           target.kind == DeviceKind::Expander || target.kind == DeviceKind::Sep ||
           target.kind == DeviceKind::ExternalController;
}

// The header and the entries, cut to the allocation length of the CDB.
CdbResult report(const CdbCall& call, const std::vector<Bytes>& entries)
{
    // Any nonzero format byte is accepted as the extended format.
    if (call.cdb.size() < CdbLength || call.cdb[CdbFormat] == 0)
    {
        return CdbResult::invalidField();
    }
    Bytes data(ReportLuns::HeaderSize, 0);
    // The length counts entry bytes only and is set before truncation, so the host sees the full
    // length. Example: 3 entries give 72 in the header and 80 bytes in all; allocation 32 returns
    // the header plus the first entry, with the header still saying 72.
    Io::writeBe32(data, 0, static_cast<std::uint32_t>(entries.size() * ReportLuns::EntrySize));
    for (const Bytes& entry : entries)
    {
        data.insert(data.end(), entry.begin(), entry.end());
    }
    const std::size_t allocation = Io::readBe32(call.cdb, CdbAllocationLength);
    // An allocation length of 0 answers GOOD with no data.
    data.resize(std::min(data.size(), allocation));
    return CdbResult::good(std::move(data));
}

CdbResult reportPhysical(const CdbCall& call)
{
    std::vector<Bytes> entries;
    for (const Target* target : call.machine.targetsOf(call.adapter))
    {
        if (!isPhysical(*target))
        {
            continue;
        }
        Bytes entry(ReportLuns::EntrySize, 0);
        Io::writeBytes(entry, 0, target->lunAddress);
        // A zero WWID falls back to the first path's SAS address. With no paths the zero WWID is
        // reported.
        const Address8& wwid =
            isZero(target->wwid) && !target->paths.empty() ? target->paths.front().sasAddress : target->wwid;
        Io::writeBytes(entry, ReportLuns::EntryWwid, wwid);
        entry[ReportLuns::EntryDeviceType] = deviceTypeOf(*target);
        // Non-disk targets, such as tape drives, get the tape flag.
        entry[ReportLuns::EntryDeviceFlags] = target->nonDisk() ? ReportLuns::FlagTape : 0;
        entries.push_back(std::move(entry));
    }
    return report(call, entries);
}

CdbResult reportLogical(const CdbCall& call)
{
    std::vector<Bytes> entries;
    for (const Target* target : call.machine.targetsOf(call.adapter))
    {
        if (target->kind != DeviceKind::LogicalDrive)
        {
            continue;
        }
        Bytes entry(ReportLuns::EntrySize, 0);
        Io::writeBytes(entry, 0, target->lunAddress);
        Io::writeBytes(entry, ReportLuns::EntryVolumeIdentifier, ReportLuns::volumeIdentifier(*target));
        entries.push_back(std::move(entry));
    }
    // External controllers' entries follow the controller's own logical drives; the header counts
    // each as EntrySize bytes.
    for (Bytes& entry : ExternalControllers::logicalEntries(call.machine, call.adapter))
    {
        entries.push_back(std::move(entry));
    }
    return report(call, entries);
}

} // namespace

std::array<std::uint8_t, ReportLuns::VolumeIdentifierSize>
ReportLuns::volumeIdentifier(const Target& logicalDrive)
{
    // The WWID fills the first bytes and the controller's SAS address starts at byte 8. With no
    // adapter the last eight bytes stay zero.
    std::array<std::uint8_t, VolumeIdentifierSize> identifier{};
    std::copy(logicalDrive.wwid.begin(), logicalDrive.wwid.end(), identifier.begin());
    if (logicalDrive.adapter)
    {
        std::copy(logicalDrive.adapter->sasAddress.begin(), logicalDrive.adapter->sasAddress.end(),
                  identifier.begin() + 8);
    }
    return identifier;
}

void installReportLunsHandlers(HandlerTable& table)
{
    // The physical report is on all three controller kinds. The logical report uses 0xC2 on RAID
    // and PQI controllers and 0xC4 on adapter-API controllers.
    for (DeviceKind controller :
         {DeviceKind::RaidController, DeviceKind::PqiController, DeviceKind::AdapterApiController})
    {
        table.addCdb(controller, ReportLuns::PhysicalOpcode, reportPhysical);
    }
    table.addCdb(DeviceKind::RaidController, ReportLuns::LogicalOpcode, reportLogical);
    table.addCdb(DeviceKind::PqiController, ReportLuns::LogicalOpcode, reportLogical);
    table.addCdb(DeviceKind::AdapterApiController, ReportLuns::AdapterApiLogicalOpcode, reportLogical);
}

} // namespace Platform::Sim
