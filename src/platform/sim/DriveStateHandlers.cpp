// The state, counters, erase progress and sanitize answers of the drives
// behind array controllers.
#include "platform/sim/DriveStateHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerTopicHandlers.h"
#include "platform/sim/DriveHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/InquiryHandlers.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <limits>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

namespace Field
{
// Offsets into the per-drive reply that writeDriveState fills. Most multi-byte values go in
// little-endian; the RIS fields are 64- and 32-bit little-endian, and the second half of the
// unique id is big-endian.
constexpr std::size_t DriveStamped = 101;
constexpr std::size_t LastFailureReason = 102;
constexpr std::size_t DeviceFlags = 103;
constexpr std::size_t MoreDeviceFlags = 104;
constexpr std::size_t EvenMoreDeviceFlags = 107;
constexpr std::size_t DeviceType = 120;
constexpr std::size_t RisStartingLba = 130;
constexpr std::size_t RisSize = 138;
constexpr std::size_t FamilySupport = 1221;
constexpr std::size_t ExtraDeviceFlags = 1222;
constexpr std::size_t MinimumFirmware = 1764;
constexpr std::size_t CurrentTemperature = 1792;
constexpr std::size_t TemperatureThreshold = 1793;
constexpr std::size_t MaximumTemperature = 1794;
constexpr std::size_t PowerOnHours = 1858;
constexpr std::size_t EnduranceUsed = 1860;
constexpr std::size_t DriveAuthentication = 1862;
constexpr std::size_t CarrierAuthentication = 1863;
constexpr std::size_t CarrierApplication = 1864;
constexpr std::size_t CarrierBootloader = 1865;
constexpr std::size_t SanitizeSupport = 1866;
constexpr std::size_t EncryptionFlags = 1867;
constexpr std::size_t EncryptionKeyName = 1868;
constexpr std::size_t MiscDriveFlags = 1932;
constexpr std::size_t DriveEncryptionFlags = 1938;
constexpr std::size_t MaxOverwriteTime = 1940;
constexpr std::size_t MaxBlockEraseTime = 1942;
constexpr std::size_t MaxCryptoEraseTime = 1944;
constexpr std::size_t ConnectorMode = 1946;
constexpr std::size_t ConnectorInfo = 1947;
constexpr std::size_t DeviceUniqueId = 2015;
constexpr std::size_t SanitizePolicy = 2552;
} // namespace Field

namespace Opcode
{
// The first two are BMIC commands to the controller; the others are SCSI opcodes, except the two
// ATA ones, which travel in byte 14 of ATA PASS-THROUGH(16).
constexpr std::uint8_t SenseMnpStatistics = 0xA0;
constexpr std::uint8_t SenseDriveEraseProgress = 0xE5;
constexpr std::uint8_t RequestSense = 0x03;
constexpr std::uint8_t Read10 = 0x28;
constexpr std::uint8_t Read16 = 0x88;
constexpr std::uint8_t ReportSupportedOpCodes = 0xA3;
constexpr std::uint8_t Sanitize = 0x48;
constexpr std::uint8_t AtaReadLogExt = 0x2F;
constexpr std::uint8_t AtaSanitize = 0xB4;
} // namespace Opcode

constexpr std::uint8_t VendorSanitizePage = 0xD0;
constexpr std::size_t VendorPageSize = 60;
constexpr std::size_t MnpReplySize = 512;
// The header in front of the erase state words: six little-endian fields, at 0, 4, 8, 10, 12 and
// 16.
constexpr std::size_t EraseStateHeader = 24;

// A linear scan over this adapter's targets only, matching by device index and requiring the drive
// kind; returns null when nothing matches.
const Target* driveOf(const Machine& machine, const Adapter& adapter, std::uint16_t number)
{
    for (const Target* target : machine.targetsOf(adapter))
    {
        if (target->deviceIndex == number && target->kind == DeviceKind::Drive)
        {
            return target;
        }
    }
    return nullptr;
}

// A drive counts as configured when any logical drive lists it as a data drive or a spare.
bool inLogicalDrive(const Adapter& adapter, std::uint16_t number)
{
    for (const auto& [unused, logicalDrive] : adapter.controllerState.logicalDrives)
    {
        (void)unused;
        const ArrayLayout& layout = logicalDrive.layout;
        for (const std::vector<std::uint16_t>* drives : {&layout.dataDrives, &layout.spares})
        {
            if (std::find(drives->begin(), drives->end(), number) != drives->end())
            {
                return true;
            }
        }
    }
    return false;
}

// A drive a logical drive lists among its failed drives.
bool failedInLogicalDrive(const Adapter& adapter, std::uint16_t number)
{
    for (const auto& [unused, logicalDrive] : adapter.controllerState.logicalDrives)
    {
        (void)unused;
        const std::vector<std::uint16_t>& failed = logicalDrive.layout.failedDrives;
        if (std::find(failed.begin(), failed.end(), number) != failed.end())
        {
            return true;
        }
    }
    return false;
}

// The place of an adapter port in its list: the connection number the
// controller reports for it; 0xFF for none.
std::uint8_t connectionNumber(const Adapter& adapter, const std::string& port)
{
    // Stops below 0xFF so a real index can never be mistaken for the "none" value.
    for (std::size_t i = 0; i < adapter.ports.size() && i < 0xFF; ++i)
    {
        if (adapter.ports[i].name == port)
        {
            return static_cast<std::uint8_t>(i);
        }
    }
    return 0xFF;
}

// SATA reports 1, NVMe 9, and SAS, through the default, 2.
std::uint8_t deviceTypeCode(const DrivePersona& persona)
{
    switch (persona.interface)
    {
    case DrivePersona::Interface::Sata:
        return 1;
    case DrivePersona::Interface::Nvme:
        return 9;
    default:
        return 2;
    }
}

// Bit 0 is overwrite, bit 1 block erase and bit 2 crypto scramble; the vendor page uses bits 1–3
// of its own byte instead.
std::uint8_t sanitizeMethods(const DrivePersona::Sanitize& s)
{
    return static_cast<std::uint8_t>((s.overwrite ? 0x01 : 0) | (s.blockErase ? 0x02 : 0) |
                                     (s.cryptoScramble ? 0x04 : 0));
}

const Target* addressedDrive(const CdbCall& call)
{
    // The call's device need not be a Target, so a failed cast and a non-drive target both give
    // null.
    const auto* target = dynamic_cast<const Target*>(&call.device);
    return target && target->kind == DeviceKind::Drive ? target : nullptr;
}

// The vendor sanitize page (VPD page 0xD0 and ATA log 0xD0 page 0 alike).
Bytes vendorSanitizePage(const DrivePersona::Sanitize& s, std::size_t size)
{
    // Never shorter than 60 bytes; byte 3 holds 0x38 (56), the page length that follows the 4-byte
    // header. The ATA log asks for a full 512-byte sector.
    Bytes page(std::max(size, VendorPageSize), 0);
    page[1] = VendorSanitizePage;
    page[3] = 0x38;
    Io::writeBe16(page, 28, s.overwriteTime);
    Io::writeBe16(page, 30, s.blockEraseTime);
    Io::writeBe16(page, 32, s.cryptoScrambleTime);
    page[42] = static_cast<std::uint8_t>((s.overwrite ? 0x02 : 0) | (s.blockErase ? 0x04 : 0) |
                                         (s.cryptoScramble ? 0x08 : 0));
    // A method is shown as unrestricted only if the drive also supports it.
    page[46] = s.unrestricted && s.overwrite ? 1 : 0;
    page[47] = s.unrestricted && s.blockErase ? 1 : 0;
    page[48] = s.unrestricted && s.cryptoScramble ? 1 : 0;
    return page;
}

// The reply is read-only, so a write is refused. The drive must exist and carry the stamp. Each
// counter is written little-endian across its width: sectorsRead = 0x0102 puts 0x02 at 72, 0x01 at
// 73 and zeros up to 79. A counter listed as unavailable reads all ones even when "mnp" also gives
// it a value, and a counter that is not named reads 0.
CdbResult mnpStatistics(const BmicCall& call)
{
    if (call.write)
    {
        return CdbResult::invalidOpcode();
    }
    const Target* drive =
        driveOf(call.cdb.machine, call.cdb.adapter, Bmic::driveNumber(call.index, call.extension));
    if (!drive || !drive->persona.stamped)
    {
        return CdbResult::invalidField();
    }
    Bytes reply(MnpReplySize, 0);
    for (const MnpCounter& counter : mnpCounters())
    {
        const DrivePersona& persona = drive->persona;
        const bool unavailable = std::find(persona.mnpUnavailable.begin(), persona.mnpUnavailable.end(),
                                           counter.name) != persona.mnpUnavailable.end();
        const auto found = persona.mnp.find(counter.name);
        const std::uint64_t value = unavailable                  ? std::numeric_limits<std::uint64_t>::max()
                                    : found != persona.mnp.end() ? found->second
                                                                 : 0;
        for (std::size_t i = 0; i < counter.width; ++i)
        {
            reply[counter.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    return CdbResult::good(std::move(reply));
}

CdbResult eraseProgress(const BmicCall& call)
{
    if (call.write)
    {
        return CdbResult::invalidOpcode();
    }
    const Adapter& adapter = call.cdb.adapter;
    const std::size_t drives = adapter.maxPhysicalDevices;
    const std::size_t logical = adapter.maxLogicalDevices;
    // At least 1024 bytes. With 256 drives and 64 logical drives, 24 + 2 × 320 = 664 rounds up to
    // 1024; the drive words start at 24 and the logical words at 24 + 512 = 536, which is the
    // offset written at byte 4.
    Bytes reply(std::max<std::size_t>(1024, EraseStateHeader + 2 * (drives + logical)), 0);
    Io::writeLe32(reply, 0, static_cast<std::uint32_t>(EraseStateHeader));
    Io::writeLe32(reply, 4, static_cast<std::uint32_t>(EraseStateHeader + 2 * drives));
    Io::writeLe16(reply, 8, static_cast<std::uint16_t>(drives));
    Io::writeLe16(reply, 10, static_cast<std::uint16_t>(logical));
    Io::writeLe32(reply, 12, static_cast<std::uint32_t>(reply.size()));
    Io::writeLe32(reply, 16, static_cast<std::uint32_t>(EraseStateHeader));
    for (const Target* target : call.cdb.machine.targetsOf(adapter))
    {
        // Drives whose index is beyond the controller's maximum are skipped, and a drive with no
        // erase keeps its zero word.
        if (target->kind == DeviceKind::Drive && target->deviceIndex < drives && target->persona.eraseState)
        {
            Io::writeLe16(reply, EraseStateHeader + 2u * target->deviceIndex, *target->persona.eraseState);
        }
    }
    const std::size_t logicalWords = EraseStateHeader + 2 * drives;
    for (const auto& [number, drive] : adapter.controllerState.logicalDrives)
    {
        if (number < logical)
        {
            Io::writeLe16(reply, logicalWords + 2u * number, drive.details.eraseWord);
        }
    }
    return CdbResult::good(std::move(reply));
}

// Adds to the feature page reply produced by the wrapped handler and changes nothing unless the
// controller reports drive features. The helpers return 0 when a page is not found or cannot be
// appended, and the writes are skipped in that case.
void completeFeaturePages(const BmicCall& call, Bytes& reply)
{
    const ControllerState::DriveFeatures& features = call.cdb.adapter.controllerState.driveFeatures;
    if (!features.reported)
    {
        return;
    }
    // Sets bits in the existing page: 0x04 for sanitize and 0x02 for rapid parity, keeping any
    // bits already set.
    if (const std::size_t background = findFeaturePage(reply, 4, 1))
    {
        reply[background] |=
            static_cast<std::uint8_t>((features.sanitize ? 0x04 : 0) | (features.rapidParity ? 0x02 : 0));
    }
    if (features.sanitize)
    {
        if (const std::size_t at = appendFeaturePage(reply, 4, 2, 3))
        {
            reply[at + 2] = features.sanitizeLocks ? 0x01 : 0x00;
        }
    }
    if (const std::size_t at = appendFeaturePage(reply, 6, 1, 3))
    {
        reply[at] =
            static_cast<std::uint8_t>((features.wearGauge ? 0x02 : 0) | (features.largeDrives ? 0x08 : 0));
        reply[at + 1] = features.exposureHint ? 0x04 : 0x00;
        reply[at + 2] = features.authentication ? 0x01 : 0x00;
    }
}

// Fixed-format sense, 18 bytes, additional length 10. A sanitize in progress gives NOT READY with
// ASC 0x04 / ASCQ 0x1B and a progress fraction of 65536; 25 percent gives 16384. A failed sanitize
// gives MEDIUM ERROR with ASC 0x31 / ASCQ 0x03. Otherwise the sense stays zero.
CdbResult requestSense(const CdbCall& call)
{
    const Target* drive = addressedDrive(call);
    if (!drive)
    {
        return CdbResult::invalidField();
    }
    Bytes sense(18, 0);
    sense[0] = 0x70;
    sense[7] = 10;
    const DrivePersona::Sanitize& s = drive->persona.sanitize;
    if (s.run == DrivePersona::Sanitize::Run::InProgress)
    {
        sense[2] = 0x02;
        sense[12] = 0x04;
        sense[13] = 0x1B;
        sense[15] = 0x80; // progress indication valid
        Io::writeBe16(sense, 16, static_cast<std::uint16_t>(s.percent * 65536u / 100u));
    }
    else if (s.run == DrivePersona::Sanitize::Run::Failed)
    {
        sense[2] = 0x03;
        sense[12] = 0x31;
        sense[13] = 0x03;
    }
    // Cut to the allocation length in CDB byte 4; a CDB shorter than 5 bytes gets an empty reply.
    sense.resize(std::min<std::size_t>(sense.size(), call.cdb.size() > 4 ? call.cdb[4] : 0));
    return CdbResult::good(std::move(sense));
}

CdbResult reportSupportedOpCodes(const CdbCall& call)
{
    const Target* drive = addressedDrive(call);
    // Only the REPORT SUPPORTED OPERATION CODES service action (0x0C) is accepted, and only with
    // reporting option 2, which names an opcode and a service action, for SANITIZE; anything else
    // is an invalid field.
    if (!drive || call.cdb.size() < 12 || (call.cdb[1] & 0x1F) != 0x0C)
    {
        return CdbResult::invalidField();
    }
    const std::uint8_t options = call.cdb[2] & 0x07;
    const std::uint16_t action = Io::readBe16(call.cdb, 4);
    if (options != 2 || call.cdb[3] != Opcode::Sanitize)
    {
        return CdbResult::invalidField();
    }
    const DrivePersona::Sanitize& s = drive->persona.sanitize;
    // Service actions 1, 2 and 3 are overwrite, block erase and crypto scramble. Block erase on a
    // drive that has it gives support code 3 and usage byte 0x1F, or 0x3F when unrestricted; an
    // unsupported action gives code 1 and a zero usage byte.
    const bool supported =
        (action == 1 && s.overwrite) || (action == 2 && s.blockErase) || (action == 3 && s.cryptoScramble);
    Bytes reply(14, 0);
    reply[1] = supported ? 0x03 : 0x01;
    Io::writeBe16(reply, 2, 10);
    reply[4] = Opcode::Sanitize;
    reply[5] = static_cast<std::uint8_t>((supported ? 0x1F : 0) | (supported && s.unrestricted ? 0x20 : 0));
    // The allocation length is in CDB bytes 6–9.
    reply.resize(std::min<std::size_t>(reply.size(), Io::readBe32(call.cdb, 6)));
    return CdbResult::good(std::move(reply));
}

CdbResult readBlocks(const CdbCall& call)
{
    const Target* drive = addressedDrive(call);
    const bool sixteen = call.cdb.size() >= 16 && call.cdb[0] == Opcode::Read16;
    if (!drive || (!sixteen && call.cdb.size() < 10) || drive->blockSize == 0)
    {
        return CdbResult::invalidField();
    }
    // READ(10) carries the LBA in bytes 2–5 and the count in bytes 7–8; READ(16) carries them in
    // bytes 2–9 and 10–13.
    const std::uint64_t lba = sixteen ? Io::readBe64(call.cdb, 2) : Io::readBe32(call.cdb, 2);
    const std::uint64_t blocks = sixteen ? Io::readBe32(call.cdb, 10) : Io::readBe16(call.cdb, 7);
    const std::uint64_t bytes = blocks * drive->blockSize;
    // lba is checked against blockCount before the subtraction, so blockCount - lba cannot wrap,
    // and lba + blocks is never formed.
    if (bytes > call.dataInCapacity || lba > drive->blockCount || blocks > drive->blockCount - lba)
    {
        return CdbResult::invalidField();
    }
    // Every block reads as zeros except those inside the reserved information area, which return
    // the record that is rebuilt on each call.
    Bytes data(static_cast<std::size_t>(bytes), 0);
    const DrivePersona& persona = drive->persona;
    if (persona.reservedInformation)
    {
        const Bytes record = persona.reservedInformationBytes(drive->blockSize);
        const std::uint64_t start = persona.reservedInformation->startBlock;
        for (std::uint64_t block = 0; block < blocks; ++block)
        {
            const std::uint64_t at = lba + block;
            // With start 2048 and 40 blocks, reading 16 blocks from LBA 2040 fills blocks 8–15 of
            // the buffer with record blocks 0–7. The record holds exactly blocks × blockSize
            // bytes, so the copy stays inside it.
            if (at >= start && at - start < persona.reservedInformation->blocks)
            {
                const std::size_t from = static_cast<std::size_t>((at - start) * drive->blockSize);
                std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(from), drive->blockSize,
                            data.begin() + static_cast<std::ptrdiff_t>(block * drive->blockSize));
            }
        }
    }
    return CdbResult::good(std::move(data));
}

// Wraps the drive's INQUIRY handler. Only EVPD requests to a SAS drive that declares the vendor
// page are handled here; everything else goes to the wrapped handler, or gets invalid opcode when
// there is none.
CdbHandler withVendorSanitizePage(const CdbHandler& standard)
{
    return [standard](const CdbCall& call)
    {
        const Target* drive = addressedDrive(call);
        const bool evpd = call.cdb.size() >= 6 && (call.cdb[1] & 0x01) != 0;
        if (!drive || !evpd || !drive->persona.sanitize.vendorPage ||
            drive->persona.interface != DrivePersona::Interface::Sas)
        {
            return standard ? standard(call) : CdbResult::invalidOpcode();
        }
        // The allocation length is read from CDB bytes 3–4.
        const std::size_t allocation = Io::readBe16(call.cdb, 3);
        if (call.cdb[2] == VendorSanitizePage)
        {
            Bytes page = vendorSanitizePage(drive->persona.sanitize, VendorPageSize);
            page.resize(std::min(page.size(), allocation));
            return CdbResult::good(std::move(page));
        }
        CdbResult answer = standard ? standard(call) : CdbResult::invalidOpcode();
        if (call.cdb[2] == 0x00 && answer.scsiStatus == 0 && answer.data.size() >= 4)
        {
            // The supported page list gains the vendor page at its end.
            answer.data.push_back(VendorSanitizePage);
            // The page length, which excludes the 4-byte header, is recomputed after the append,
            // and the result is then cut to the allocation length.
            Io::writeBe16(answer.data, 2, static_cast<std::uint16_t>(answer.data.size() - 4));
            answer.data.resize(std::min(answer.data.size(), allocation));
        }
        return answer;
    };
}

// CHECK CONDITION with the ATA status return descriptor: error, count and
// the LBA registers as SAT places them.
CdbResult ataAnswer(std::uint8_t senseKey, std::uint8_t error, std::uint8_t status, std::uint16_t count,
                    std::uint16_t lbaLow, Bytes data = {})
{
    CdbResult result;
    result.scsiStatus = 0x02;
    result.sense = {0x72,  senseKey, 0x00, 0x1D, 0, 0, 0, 14, 0x09, 0x0C, 0,
                    error, 0,        0,    0,    0, 0, 0, 0,  0,    0xE0, status};
    result.sense[12] = static_cast<std::uint8_t>(count >> 8);
    result.sense[13] = static_cast<std::uint8_t>(count);
    result.sense[15] = static_cast<std::uint8_t>(lbaLow);
    result.sense[17] = static_cast<std::uint8_t>(lbaLow >> 8);
    result.data = std::move(data);
    return result;
}

// Wraps ATA PASS-THROUGH(16) for SATA drives only, with the ATA command in CDB byte 14 and, for
// READ LOG EXT, the log address in byte 8 and the page in bytes 9–10. It answers the log
// directory, the vendor sanitize log and the sanitize status itself; other commands go to the
// wrapped handler.
CdbHandler withAtaSanitize(const CdbHandler& standard)
{
    constexpr std::uint8_t RecoveredError = 0x01;
    constexpr std::uint8_t AbortedCommand = 0x0B;
    return [standard](const CdbCall& call)
    {
        const Target* drive = addressedDrive(call);
        if (!drive || !drive->isSata() || call.cdb.size() < 16)
        {
            return standard ? standard(call) : CdbResult::invalidOpcode();
        }
        const DrivePersona::Sanitize& s = drive->persona.sanitize;
        const std::uint8_t command = call.cdb[14];
        if (command == Opcode::AtaReadLogExt)
        {
            const std::uint8_t log = call.cdb[8];
            const std::uint16_t page = static_cast<std::uint16_t>(call.cdb[9] << 8 | call.cdb[10]);
            if (log == 0x00 && page == 0 && s.vendorPage)
            {
                // The directory of the drive's other logs, with the vendor
                // sanitize log added.
                CdbResult answer = standard ? standard(call) : CdbResult::invalidOpcode();
                // If the wrapped handler gives no full sector, a directory of its own is built
                // with version 1 in word 0, and the drive's other logs are then absent from it.
                if (answer.data.size() < 512)
                {
                    Bytes directory(512, 0);
                    Io::writeLe16(directory, 0, 1);
                    answer = ataAnswer(RecoveredError, 0, 0x50, 0, 0, std::move(directory));
                }
                // Word 0xD0, at byte 0x1A0, gives the vendor log one page.
                Io::writeLe16(answer.data, 2 * VendorSanitizePage, 1);
                return answer;
            }
            if (log == VendorSanitizePage && page == 0 && s.vendorPage)
            {
                return ataAnswer(RecoveredError, 0, 0x50, 0, 0, vendorSanitizePage(s, 512));
            }
            // Without a wrapped handler, any other log is aborted with ABRT (0x04) and status
            // 0x51; with one, the call falls through to it.
            if (!standard)
            {
                return ataAnswer(AbortedCommand, 0x04, 0x51, 0, 0);
            }
        }
        // A SANITIZE with feature byte 0, the status request, reports the drive's own run. In
        // progress sets count 0x4000 and puts the progress in the LBA: 75 percent is 49152 =
        // 0xC000, giving 0x00 in LBA low and 0xC0 in LBA mid.
        if (command == Opcode::AtaSanitize && call.cdb[4] == 0x00)
        {
            switch (s.run)
            {
            case DrivePersona::Sanitize::Run::InProgress:
                return ataAnswer(RecoveredError, 0, 0x50, 0x4000,
                                 static_cast<std::uint16_t>(s.percent * 65536u / 100u));
            case DrivePersona::Sanitize::Run::Failed:
                return ataAnswer(AbortedCommand, 0x04, 0x51, 0, 0);
            default:
                return ataAnswer(RecoveredError, 0, 0x50, 0, 0);
            }
        }
        CdbResult answer = standard ? standard(call) : CdbResult::invalidOpcode();
        // Word 59 sits at bytes 118–119, so a shorter reply is left alone; the method bits are
        // ORed in, keeping whatever the wrapped handler set.
        if (command == DriveAnswers::AtaIdentifyDevice && answer.data.size() >= 120)
        {
            // Word 59: the sanitize methods (13 crypto scramble, 14
            // overwrite, 15 block erase).
            const std::uint16_t methods = static_cast<std::uint16_t>(
                (s.cryptoScramble ? 0x2000 : 0) | (s.overwrite ? 0x4000 : 0) | (s.blockErase ? 0x8000 : 0));
            Io::writeLe16(answer.data, 2 * 59,
                          static_cast<std::uint16_t>(Io::readLe16(answer.data, 2 * 59) | methods));
        }
        return answer;
    };
}

} // namespace

// Fills the drive fields of a reply the caller has already sized; fields not written keep their
// bytes, and the RIS start and size are written only when the drive has a record.
void writeDriveState(Bytes& reply, const Machine& machine, const Adapter& adapter, const Target& drive)
{
    (void)machine;
    namespace F = Field;
    const DrivePersona& p = drive.persona;
    const bool configured = inLogicalDrive(adapter, drive.deviceIndex);
    Io::writeU8(reply, F::DriveStamped, p.stamped ? 1 : 0);
    Io::writeU8(reply, F::LastFailureReason, p.failureReason);
    // Usable unless the drive failed or a logical drive lists it as failed.
    const bool failed =
        p.state == DrivePersona::State::Failed || failedInLogicalDrive(adapter, drive.deviceIndex);
    Io::writeU8(reply, F::DeviceFlags, failed ? 0x00 : 0x01);
    // Predictive failure writes 0x07; any other state writes 0.
    Io::writeU8(reply, F::MoreDeviceFlags, p.state == DrivePersona::State::PredictiveFailure ? 0x07 : 0x00);
    Io::writeU8(reply, F::EvenMoreDeviceFlags, p.interface == DrivePersona::Interface::Sata ? 0xC0 : 0x00);
    Io::writeU8(reply, F::DeviceType, deviceTypeCode(p));
    if (p.reservedInformation)
    {
        Io::writeLe64(reply, F::RisStartingLba, p.reservedInformation->startBlock);
        Io::writeLe32(reply, F::RisSize, p.reservedInformation->blocks);
    }
    Io::writeU8(reply, F::FamilySupport, p.familySupport);
    // Solid state sets 0x0020, an erase in hand 0x0010, reported wear 0x0400, and a SMART trip
    // 0x0200.
    std::uint16_t extra = p.solidState ? 0x0020 : 0;
    extra |= p.eraseState ? 0x0010 : 0;
    if (p.wear)
    {
        extra |= 0x0400;
        extra |= p.wear->smartTrip ? 0x0200 : 0;
        Io::writeLe16(reply, F::PowerOnHours, p.wear->powerOnHours);
        // Endurance in hundredths of a percent, with bit 15 set when the log is full: 1234 (12.34
        // percent) with a full log is 0x84D2.
        Io::writeLe16(reply, F::EnduranceUsed,
                      static_cast<std::uint16_t>(p.wear->enduranceUsed | (p.wear->logFull ? 0x8000 : 0)));
    }
    Io::writeLe16(reply, F::ExtraDeviceFlags, extra);
    Io::writeText(reply, F::MinimumFirmware, 8, p.minimumFirmware);
    Io::writeU8(reply, F::CurrentTemperature, p.temperature);
    Io::writeU8(reply, F::TemperatureThreshold, p.temperatureThreshold);
    Io::writeU8(reply, F::MaximumTemperature, p.maximumTemperature);
    Io::writeU8(reply, F::DriveAuthentication, p.driveAuthentication);
    Io::writeU8(reply, F::CarrierAuthentication, p.carrierAuthentication);
    Io::writeU8(reply, F::CarrierApplication, p.carrierApplication);
    Io::writeU8(reply, F::CarrierBootloader, p.carrierBootloader);

    const DrivePersona::Sanitize& s = p.sanitize;
    const std::uint8_t methods = sanitizeMethods(s);
    // Overwrite plus crypto scramble, unrestricted and without the vendor page, gives 0x01 | 0x04
    // | 0x10 = 0x15; the unrestricted bit needs at least one method.
    Io::writeU8(reply, F::SanitizeSupport,
                static_cast<std::uint8_t>(methods | (methods != 0 && s.unrestricted ? 0x10 : 0) |
                                          (s.vendorPage ? 0x20 : 0)));
    Io::writeLe16(reply, F::MaxOverwriteTime, s.overwriteTime);
    Io::writeLe16(reply, F::MaxBlockEraseTime, s.blockEraseTime);
    Io::writeLe16(reply, F::MaxCryptoEraseTime, s.cryptoScrambleTime);
    // The lock code goes into bits 2–3: anti-freeze lock (2) with antifreezeLock set gives 0x02 |
    // 0x08 = 0x0A.
    Io::writeU8(reply, F::SanitizePolicy,
                static_cast<std::uint8_t>((s.freezeLock ? 0x01 : 0) | (s.antifreezeLock ? 0x02 : 0) |
                                          ((s.lock & 0x03) << 2)));

    const DrivePersona::Encryption& e = p.encryption;
    Io::writeU8(reply, F::EncryptionFlags,
                static_cast<std::uint8_t>((e.badKey ? 0x04 : 0) | (e.keySavePending ? 0x10 : 0) |
                                          (e.keyEncryptionKeyUndecryptable ? 0x20 : 0) |
                                          (e.keyEncryptionKeyNotFound ? 0x40 : 0) |
                                          (e.keyManagerUnreachable ? 0x80 : 0)));
    Io::writeText(reply, F::EncryptionKeyName, 64, e.keyName);
    Io::writeLe16(
        reply, F::DriveEncryptionFlags,
        static_cast<std::uint16_t>((e.volatileKeys ? 0x08 : 0) | (e.volatileKeysBackedUp ? 0x10 : 0)));

    // Ports: the connection number of each path's port, the active path's
    // port's mode.
    std::uint32_t misc = e.encrypted ? 0x02 : 0;
    for (std::uint8_t mode : p.writeBufferModes)
    {
        // Mode 5 is the only listed mode left, so it falls to 0x20.
        misc |= mode == 0x0D ? 0x04 : mode == 0x0E ? 0x08 : mode == 7 ? 0x10 : 0x20;
    }
    std::uint8_t activeMode = 0xFF;
    // Up to four paths. A missing path, or a port that is not on the adapter, reads 0xFF, and only
    // the first path decides the active port's mode.
    for (std::size_t i = 0; i < 4; ++i)
    {
        const std::uint8_t connection =
            i < drive.paths.size() ? connectionNumber(adapter, drive.paths[i].port) : std::uint8_t{0xFF};
        Io::writeU8(reply, F::ConnectorInfo + i, connection);
        if (i == 0 && connection != 0xFF)
        {
            activeMode = portConnectionMode(adapter, connection);
        }
    }
    const bool hbaPort = activeMode == 1;
    misc |= configured ? 0x80 : 0x100;
    // 0x80 marks a drive that is a data drive or a spare in some logical drive, and 0x100 any
    // other. 0x4000 is added only for an unconfigured drive whose active port is in mode 1.
    misc |= !configured && hbaPort ? 0x4000 : 0;
    Io::writeLe32(reply, F::MiscDriveFlags, misc);
    // With no active port, the connector mode reads 0.
    Io::writeU8(reply, F::ConnectorMode, activeMode == 0xFF ? 0 : activeMode);

    for (std::size_t i = 0; i < 8; ++i)
    {
        Io::writeU8(reply, F::DeviceUniqueId + i, drive.wwid[i]);
    }
    // The unique id is the drive's 8 wwid bytes followed by its device index plus one, big-endian:
    // index 0 gives 0x…01.
    Io::writeBe64(reply, F::DeviceUniqueId + 8, drive.deviceIndex + 1u);
}

// The BMIC feature pages, INQUIRY and ATA PASS-THROUGH entries wrap whatever handler the table
// holds at the time of this call. Their handlers must be installed first; a missing one leaves the
// wrappers answering invalid opcode, and leaves unknown ATA logs aborted.
void installDriveStateHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Opcode::SenseMnpStatistics, mnpStatistics);
    table.addBmic(Controller, Opcode::SenseDriveEraseProgress, eraseProgress);
    table.addBmic(Controller, Bmic::SenseFeaturePages,
                  completingBmic(table.bmic(Controller, Bmic::SenseFeaturePages), completeFeaturePages));
    constexpr DeviceKind Drive = DeviceKind::Drive;
    table.addCdb(Drive, Opcode::RequestSense, requestSense);
    table.addCdb(Drive, Opcode::ReportSupportedOpCodes, reportSupportedOpCodes);
    table.addCdb(Drive, Opcode::Read10, readBlocks);
    table.addCdb(Drive, Opcode::Read16, readBlocks);
    table.addCdb(Drive, Inquiry::Opcode, withVendorSanitizePage(table.cdb(Drive, Inquiry::Opcode)));
    table.addCdb(Drive, DriveAnswers::AtaPassThrough16,
                 withAtaSanitize(table.cdb(Drive, DriveAnswers::AtaPassThrough16)));
}

} // namespace Platform::Sim
