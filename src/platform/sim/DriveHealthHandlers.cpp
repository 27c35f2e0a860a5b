// Media, wear and health logs of the simulated drives.
#include "platform/sim/DriveHealthHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/DriveHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;
namespace H = DriveHealthAnswers;

namespace
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t Inquiry = 0x12;
constexpr std::uint8_t Evpd = 0x01;
constexpr std::uint16_t NonRotating = 1;
constexpr std::uint8_t EnduranceLimitAsc = 0x5D;
constexpr std::uint8_t EnduranceLimitAscq = 0x73;
// Offset from Celsius to kelvin for the NVMe temperature field.
constexpr int ZeroCelsiusKelvin = 273;

const Target* targetOf(const CdbCall& call)
{
    return dynamic_cast<const Target*>(&call.device);
}

CdbResult cutTo(Bytes data, std::size_t allocation)
{
    data.resize(std::min(data.size(), allocation));
    return CdbResult::good(std::move(data));
}

// The pages a drive lists and answers beyond the standard ones.
CdbResult mediaPages(const CdbCall& call, const Target& drive, const CdbHandler& before)
{
    // Byte 2 is the vital product data page code and bytes 3 to 4 the allocation length.
    const std::uint8_t code = call.cdb[2];
    const std::size_t allocation = Io::readBe16(call.cdb, 3);
    const std::uint8_t peripheral = drive.peripheralType();
    if (code == H::SupportedPages)
    {
        // The standard answer is still requested so that its failure is passed on; on success its
        // data is replaced by the longer list.
        CdbResult standard = before(call);
        Bytes pages = {0x00, 0x80, 0x83};
        if (drive.isSata())
        {
            pages.push_back(H::AtaInformationPage);
        }
        if (drive.isSolidState())
        {
            pages.push_back(H::CharacteristicsPage);
        }
        // The page length at byte 3 is the count of listed codes. Byte 2 stays 0, which is enough
        // for at most 255 codes.
        Bytes data = {peripheral, H::SupportedPages, 0, static_cast<std::uint8_t>(pages.size())};
        data.insert(data.end(), pages.begin(), pages.end());
        return standard.scsiStatus == 0 ? cutTo(std::move(data), allocation) : standard;
    }
    if (code == H::AtaInformationPage && drive.isSata())
    {
        // The page is 0x238 zeroed bytes after its 4-byte header, with the length written at bytes
        // 2 to 3.
        Bytes data(0x238 + 4, 0);
        data[0] = peripheral;
        data[1] = H::AtaInformationPage;
        Io::writeBe16(data, 2, 0x238);
        return cutTo(std::move(data), allocation);
    }
    if (code == H::CharacteristicsPage && drive.isSolidState())
    {
        Bytes data(64, 0);
        data[0] = peripheral;
        data[1] = H::CharacteristicsPage;
        Io::writeBe16(data, 2, 0x3C);
        // Bytes 4 to 5 hold the medium rotation rate; 1 marks a non-rotating medium.
        Io::writeBe16(data, 4, NonRotating);
        return cutTo(std::move(data), allocation);
    }
    return before(call);
}

// Power-on hours, endurance used and the log-full marker at the offsets the
// wear-levelling page and log share.
void putWear(Bytes& data, const DriveHealth& health)
{
    // All three fields are written most significant byte first. Power-on hours above 0xFFFF read
    // as 0xFFFF.
    Io::writeBe16(data, 18, static_cast<std::uint16_t>(std::min<std::uint64_t>(health.powerOnHours, 0xFFFF)));
    Io::writeBe16(data, 26, health.enduranceUsed);
    // A full log is marked by 0xFFFF; otherwise the field is 0.
    Io::writeBe16(data, 28, health.logFull ? 0xFFFF : 0);
}

CdbResult logSense(const CdbCall& call)
{
    const Target* drive = targetOf(call);
    if (!drive || call.cdb.size() < 10)
    {
        return CdbResult::invalidField();
    }
    const DriveHealth& health = drive->health;
    // Bits 0 to 5 of byte 2 are the page code. The parameter pointer is bytes 5 to 6 and the
    // allocation length bytes 7 to 8.
    const std::uint8_t page = call.cdb[2] & 0x3F;
    const std::uint16_t pointer = Io::readBe16(call.cdb, 5);
    const std::size_t allocation = Io::readBe16(call.cdb, 7);
    // A four-byte header: the page code, subpage 0, and the page length filled in at the end.
    Bytes data = {page, 0, 0, 0};
    if (page == H::SupportedPages)
    {
        data.insert(data.end(), {H::SupportedPages, H::InformationalExceptions});
        if (drive->isSolidState())
        {
            data.push_back(H::WearLevelling);
        }
    }
    else if (page == H::InformationalExceptions && pointer == 0)
    {
        const bool tripped = health.wearoutTrip;
        // Temperatures below 0 read as 0 and those above 255 as 255.
        const auto celsius = static_cast<std::uint8_t>(std::clamp<int>(health.temperature, 0, 255));
        // Parameter 0: the exception's ASC and ASCQ, then the temperature;
        // parameter 4: the power cycle count.
        data.insert(data.end(),
                    {0x00, 0x00, 0x03, 0x04, static_cast<std::uint8_t>(tripped ? EnduranceLimitAsc : 0),
                     static_cast<std::uint8_t>(tripped ? EnduranceLimitAscq : 0), celsius, 0});
        data.insert(data.end(), {0x00, 0x04, 0x03, 0x04, 0, 0, 0, 0});
        // The power cycle count's value sits at offset 16: 4 bytes of page header, 8 of parameter
        // 0, then 4 of parameter 4's header. The answer is 20 bytes, with a page length of 16.
        Io::writeBe32(data, 16, health.powerCycles);
    }
    else if (page == H::InformationalExceptions && pointer == 4)
    {
        // A pointer of 4 starts the answer at the power cycle parameter, so its value lands at
        // offset 8. Any other non-zero pointer is refused.
        data.insert(data.end(), {0x00, 0x04, 0x03, 0x04, 0, 0, 0, 0});
        Io::writeBe32(data, 8, health.powerCycles);
    }
    else if (page == H::WearLevelling && drive->isSolidState())
    {
        // The wear-levelling page is zero-filled to its full size and holds only the fields
        // putWear writes.
        data.resize(H::WearPageSize, 0);
        putWear(data, health);
    }
    else
    {
        return CdbResult::invalidField();
    }
    // The page length excludes the 4-byte header.
    Io::writeBe16(data, 2, static_cast<std::uint16_t>(data.size() - 4));
    return cutTo(std::move(data), allocation);
}

CdbResult readLogExt(const CdbCall& call, const Target& drive)
{
    constexpr std::uint8_t RecoveredError = 0x01;
    constexpr std::uint8_t AbortedCommand = 0x0B;
    // Byte 8 holds the log address. The page number is bytes 10 (low) and 11 (high), and the page
    // count is bytes 6 (low) and 5 (high).
    const std::uint8_t log = call.cdb[8];
    const std::uint16_t page = static_cast<std::uint16_t>(call.cdb[10] | call.cdb[11] << 8);
    const std::uint16_t count = static_cast<std::uint16_t>(call.cdb[6] | call.cdb[5] << 8);
    // Only a single page starting at page 0 is answered; any other request is aborted like an
    // unknown command.
    if (page != 0 || count != 1)
    {
        return DriveAnswers::ataCompletion(AbortedCommand, 0x04, 0x51);
    }
    Bytes data(H::AtaLogPageSize, 0);
    if (log == H::AtaLogDirectory)
    {
        // Word 0 of the directory is its version, and word n gives the page count of log n. Device
        // statistics has 8 pages, and wear levelling has 1 on a solid-state drive.
        Io::writeLe16(data, 0, 1);
        Io::writeLe16(data, 2 * H::AtaDeviceStatistics, 8);
        if (drive.isSolidState())
        {
            Io::writeLe16(data, 2 * H::AtaWearLevellingLog, 1);
        }
    }
    else if (log == H::AtaWearLevellingLog && drive.isSolidState())
    {
        // The same offsets as the SCSI wear-levelling page, still most significant byte first.
        putWear(data, drive.health);
    }
    else
    {
        return DriveAnswers::ataCompletion(AbortedCommand, 0x04, 0x51);
    }
    return DriveAnswers::ataCompletion(RecoveredError, 0x00, 0x50, std::move(data));
}

NvmeResult getLogPage(const NvmeCall& call)
{
    constexpr std::size_t CommandDword10 = 40;
    if ((Io::readLe32(call.command, CommandDword10) & 0xFF) != DriveAnswers::NvmeHealthLog)
    {
        NvmeResult invalidField;
        invalidField.status = 0x0002;
        return invalidField;
    }
    const DriveHealth& health = call.device.health;
    Bytes data(DriveAnswers::NvmeHealthLogSize, 0);
    data[0] = health.criticalWarning;
    // Celsius plus 273, little-endian: 40 gives 313, and -273 gives 0.
    Io::writeLe16(data, 1, static_cast<std::uint16_t>(health.temperature + ZeroCelsiusKelvin));
    data[3] = 100; // available spare, percent
    data[4] = 10;  // available spare threshold
    // Hundredths of a percent are cut to whole percents and capped at 255: 300 gives 3.
    data[5] = static_cast<std::uint8_t>(std::min(health.enduranceUsed / 100, 255));
    // Power-on hours go at byte 128 as 64 bits, little-endian.
    Io::writeLe64(data, 128, health.powerOnHours);
    NvmeResult result;
    result.data = std::move(data);
    return result;
}

} // namespace

void installDriveHealthHandlers(HandlerTable& table)
{
    // The INQUIRY and ATA PASS-THROUGH(16) wrappers call the handlers captured here without
    // checking them, so those handlers must be installed first. A wrapper installed later under
    // the same code captures these wrappers in turn.
    const CdbHandler inquiry = table.cdb(DeviceKind::Drive, Inquiry);
    table.addCdb(DeviceKind::Drive, Inquiry,
                 [inquiry](const CdbCall& call)
                 {
                     const Target* drive = targetOf(call);
                     // Standard INQUIRY, CDBs shorter than 6 bytes, and drives that are neither
                     // solid state nor SATA get the earlier handler's answer unchanged.
                     if (!drive || call.cdb.size() < 6 || (call.cdb[1] & Evpd) == 0 ||
                         (!drive->isSolidState() && !drive->isSata()))
                     {
                         return inquiry(call);
                     }
                     return mediaPages(call, *drive, inquiry);
                 });
    table.addCdb(DeviceKind::Drive, H::LogSense, logSense);
    const CdbHandler ataPassThrough = table.cdb(DeviceKind::Drive, DriveAnswers::AtaPassThrough16);
    table.addCdb(DeviceKind::Drive, DriveAnswers::AtaPassThrough16,
                 [ataPassThrough](const CdbCall& call)
                 {
                     const Target* drive = targetOf(call);
                     // Only READ LOG EXT sent to a SATA target with a 16-byte CDB is answered
                     // here; every other ATA command goes on to the earlier handler.
                     if (!drive || !drive->isSata() || call.cdb.size() < 16 ||
                         call.cdb[14] != H::AtaReadLogExt)
                     {
                         return ataPassThrough(call);
                     }
                     return readLogExt(call, *drive);
                 });
    table.addNvme(DeviceKind::NvmeDevice, DriveAnswers::NvmeGetLogPage, getLogPage);
}

} // namespace Platform::Sim
