/*
 * Turns a topology drive entry into a DrivePersona, and builds the byte image of the reserved
 * information record that a controller keeps on a drive. readDrivePersona reads each key through
 * the TopologyJson helpers, giving number a fallback and an upper bound, and calls fail with the
 * entry's name on a value it rejects. mnpCounters is one table used in two places: its names check
 * the "mnp" keys here, and its offsets and widths lay out the statistics reply in
 * DriveStateHandlers. reservedInformationBytes writes the record into a zero-filled area of blocks
 * × block size, then seals it with a zlib CRC-32.
 */
#include "platform/sim/DrivePersona.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/TopologyJson.h"

#include <zlib.h>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;
using namespace TopologyJson;

namespace
{

// The record's fields (big-endian): the drive's index in the table, the
// CRC-32 of the span from the signature to the span's end, the signature,
// a length check, the span's end, the creating controller's serial number
// and the table of 28-byte drive entries (box and bay in bytes 1 and 2).
namespace Record
{
constexpr std::size_t Index = 0;
constexpr std::size_t Crc = 4;
constexpr std::size_t Signature = 8;
constexpr std::size_t LengthCheck = 16;
constexpr std::size_t SpanEnd = 24;
constexpr std::size_t ControllerSerial = 4192;
constexpr std::size_t DriveTable = 16436;
// The entry for drive index i starts at 16436 + 28 × i; for index 2 that is 16492, so box goes to
// 16493 and bay to 16494.
constexpr std::size_t DriveEntry = 28;
// The length check word written at offset 16 is always this constant.
constexpr std::uint16_t LengthCheckValue = 100;
} // namespace Record

// Passes 0xFF as the bound given to number, matching the byte the result is cast to; u16 does the
// same with 0xFFFF.
std::uint8_t u8(const Json& o, const char* key, std::uint8_t fallback, const std::string& where)
{
    return static_cast<std::uint8_t>(number(o, key, fallback, 0xFF, where));
}

std::uint16_t u16(const Json& o, const char* key, std::uint16_t fallback, const std::string& where)
{
    return static_cast<std::uint16_t>(number(o, key, fallback, 0xFFFF, where));
}

// An absent key yields an empty object, so every field read from it takes its fallback; a key that
// is present but not an object fails. The section is returned by value.
Json section(const Json& drive, const char* key, const std::string& where)
{
    const Json s = drive.value(key, Json::object());
    if (!s.is_object())
    {
        fail(where, std::string("\"") + key + "\" must be an object");
    }
    return s;
}

} // namespace

// Built once on first use. Offsets index the 512-byte statistics reply; the furthest counter,
// predictiveFailures, ends at byte 212.
const std::vector<MnpCounter>& mnpCounters()
{
    static const std::vector<MnpCounter> counters{
        {"referenceMinutes", 68, 4}, {"sectorsRead", 72, 8},         {"hardReadErrors", 80, 4},
        {"retriedReads", 84, 4},     {"eccCorrectedReads", 88, 8},   {"sectorsWritten", 96, 8},
        {"hardWriteErrors", 104, 4}, {"retriedWrites", 108, 4},      {"seekCount", 112, 8},
        {"seekErrors", 120, 8},      {"drqTimeOuts", 150, 2},        {"otherTimeOuts", 152, 2},
        {"spinRetries", 156, 2},     {"failedReadRecovers", 158, 2}, {"failedWriteRecovers", 160, 2},
        {"formatErrors", 162, 2},    {"notReadyFailures", 166, 4},   {"busFaults", 178, 4},
        {"hotPlugs", 182, 4},        {"mediaFailures", 198, 2},      {"hardwareErrors", 200, 2},
        {"abortedCommands", 202, 2}, {"badTargets", 206, 2},         {"predictiveFailures", 208, 4},
    };
    return counters;
}

std::vector<std::uint8_t> DrivePersona::reservedInformationBytes(std::uint32_t blockSize) const
{
    // No record configured: an empty vector, and readBlocks never asks for one in that case.
    if (!reservedInformation)
    {
        return {};
    }
    const ReservedInformation& r = *reservedInformation;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(r.blocks) * blockSize, 0);
    // The area must reach at least the end of this drive's table entry, which lies above every
    // other field. Index 0 needs 16464 bytes: 40 blocks of 512 (20480) pass, while 32 blocks of
    // 512 (16384) fail and come back as all zeros.
    if (bytes.size() < Record::DriveTable + Record::DriveEntry * (r.index + 1u))
    {
        return bytes; // too small for its fields: an area that holds no record
    }
    Io::writeU8(bytes, Record::Index, r.index);
    Io::writeText(bytes, Record::Signature, 8, "ZKOA_RIS");
    Io::writeBe16(bytes, Record::LengthCheck, Record::LengthCheckValue);
    // The span end is the area's full size, so the CRC below covers everything from the signature
    // to the last byte.
    Io::writeBe32(bytes, Record::SpanEnd, static_cast<std::uint32_t>(bytes.size()));
    Io::writeText(bytes, Record::ControllerSerial, 16, r.controllerSerial);
    const std::size_t entry = Record::DriveTable + Record::DriveEntry * r.index;
    Io::writeU8(bytes, entry + 1, r.box);
    Io::writeU8(bytes, entry + 2, r.bay);
    // Computed last, over bytes 8 to the end, so that every field written above is inside the CRC;
    // the index and the CRC field itself (bytes 0–7) are outside it. crc32 is seeded with 0 to
    // start a fresh checksum.
    const uLong crc =
        crc32(0L, bytes.data() + Record::Signature, static_cast<uInt>(bytes.size() - Record::Signature));
    Io::writeBe32(bytes, Record::Crc, static_cast<std::uint32_t>(crc));
    return bytes;
}

DrivePersona readDrivePersona(const Json& drive, const std::string& where)
{
    DrivePersona p;
    // The interface is read first because the "ssd" default depends on it (NVMe defaults to solid
    // state), and the "rpm" default in turn depends on solidState: 1 when solid state, else 7200.
    const std::string interface = text(drive, "interface", "sas", where);
    if (interface == "sas")
    {
        p.interface = DrivePersona::Interface::Sas;
    }
    else if (interface == "sata")
    {
        p.interface = DrivePersona::Interface::Sata;
    }
    else if (interface == "nvme")
    {
        p.interface = DrivePersona::Interface::Nvme;
    }
    else
    {
        fail(where, "\"interface\" must be sas, sata or nvme");
    }
    p.solidState = flag(drive, "ssd", p.interface == DrivePersona::Interface::Nvme, where);
    p.rpm = static_cast<std::uint32_t>(number(drive, "rpm", p.solidState ? 1 : 7200, 0xFFFFFFFF, where));
    p.identifyFails = flag(drive, "identifyFails", false, where);
    p.stamped = flag(drive, "stamped", false, where);

    // Same pattern as the interface: an absent key means "ok", and any other word fails.
    const std::string state = text(drive, "state", "ok", where);
    if (state == "ok")
    {
        p.state = DrivePersona::State::Ok;
    }
    else if (state == "failed")
    {
        p.state = DrivePersona::State::Failed;
    }
    else if (state == "predictiveFailure")
    {
        p.state = DrivePersona::State::PredictiveFailure;
    }
    else
    {
        fail(where, "\"state\" must be ok, failed or predictiveFailure");
    }
    p.failureReason = u8(drive, "failureReason", 0, where);
    p.familySupport = u8(drive, "familySupport", 0, where);
    p.minimumFirmware = text(drive, "minimumFirmware", "", where);
    // An absent "temperature" section leaves all three readings at 0.
    const Json t = section(drive, "temperature", where);
    p.temperature = u8(t, "current", 0, where);
    p.temperatureThreshold = u8(t, "threshold", 0, where);
    p.maximumTemperature = u8(t, "maximum", 0, where);

    // Wear is set only when the key is present; otherwise the optional stays empty and
    // writeDriveState reports no wear.
    if (drive.contains("wear"))
    {
        const Json w = section(drive, "wear", where);
        DrivePersona::Wear wear;
        wear.powerOnHours = u16(w, "powerOnHours", 0, where);
        // Bounded to 0x7FFF so bit 15 stays clear; writeDriveState uses that bit for logFull.
        wear.enduranceUsed = static_cast<std::uint16_t>(number(w, "enduranceUsed", 0, 0x7FFF, where));
        wear.logFull = flag(w, "logFull", false, where);
        wear.smartTrip = flag(w, "smartTrip", false, where);
        p.wear = wear;
    }

    // With no "authentication" section, the drive code defaults to 0x80 and the carrier codes to
    // 0.
    const Json a = section(drive, "authentication", where);
    p.driveAuthentication = u8(a, "drive", 0x80, where);
    p.carrierAuthentication = u8(a, "carrier", 0, where);
    p.carrierApplication = u8(a, "application", 0, where);
    p.carrierBootloader = u8(a, "bootloader", 0, where);

    const Json e = section(drive, "encryption", where);
    DrivePersona::Encryption& enc = p.encryption;
    enc.encrypted = flag(e, "encrypted", false, where);
    enc.badKey = flag(e, "badKey", false, where);
    enc.keySavePending = flag(e, "keySavePending", false, where);
    enc.keyEncryptionKeyUndecryptable = flag(e, "keyEncryptionKeyUndecryptable", false, where);
    enc.keyEncryptionKeyNotFound = flag(e, "keyEncryptionKeyNotFound", false, where);
    enc.keyManagerUnreachable = flag(e, "keyManagerUnreachable", false, where);
    enc.keyName = text(e, "keyName", "", where);
    enc.volatileKeys = flag(e, "volatileKeys", false, where);
    enc.volatileKeysBackedUp = flag(e, "volatileKeysBackedUp", false, where);
    // Matches the 64-byte key name field that writeDriveState writes.
    if (enc.keyName.size() > 64)
    {
        fail(where, "a key name holds at most 64 characters");
    }

    // Entries are kept in order, duplicates included; writeDriveState turns 13 into 0x04, 14 into
    // 0x08, 7 into 0x10 and 5 into 0x20 in its flag word.
    for (const Json& mode : list(drive, "writeBufferModes", where))
    {
        if (!mode.is_number_unsigned() || (mode.get<unsigned>() != 5 && mode.get<unsigned>() != 7 &&
                                           mode.get<unsigned>() != 0x0D && mode.get<unsigned>() != 0x0E))
        {
            fail(where, "\"writeBufferModes\" lists modes 5, 7, 13 and 14");
        }
        p.writeBufferModes.push_back(static_cast<std::uint8_t>(mode.get<unsigned>()));
    }

    const Json s = section(drive, "sanitize", where);
    DrivePersona::Sanitize& san = p.sanitize;
    // A non-string entry becomes an empty name and fails; a repeated method just sets the same
    // flag again.
    for (const Json& method : list(s, "methods", where))
    {
        const std::string name = method.is_string() ? method.get<std::string>() : std::string();
        if (name == "overwrite")
        {
            san.overwrite = true;
        }
        else if (name == "blockErase")
        {
            san.blockErase = true;
        }
        else if (name == "cryptoScramble")
        {
            san.cryptoScramble = true;
        }
        else
        {
            fail(where, "sanitize \"methods\" are overwrite, blockErase and cryptoScramble");
        }
    }
    san.unrestricted = flag(s, "unrestricted", false, where);
    san.vendorPage = flag(s, "vendorPage", false, where);
    san.freezeLock = flag(s, "freezeLock", false, where);
    san.antifreezeLock = flag(s, "antifreezeLock", false, where);
    san.lock = static_cast<std::uint8_t>(number(s, "lock", 0, 3, where));
    san.overwriteTime = u16(s, "overwriteTime", 0, where);
    san.blockEraseTime = u16(s, "blockEraseTime", 0, where);
    san.cryptoScrambleTime = u16(s, "cryptoScrambleTime", 0, where);
    const std::string run = text(s, "run", "none", where);
    // The word is mapped before it is checked; an unknown word briefly maps to None, and the check
    // below then calls fail.
    san.run = run == "inProgress" ? DrivePersona::Sanitize::Run::InProgress
              : run == "failed"   ? DrivePersona::Sanitize::Run::Failed
                                  : DrivePersona::Sanitize::Run::None;
    if (run != "none" && run != "inProgress" && run != "failed")
    {
        fail(where, "sanitize \"run\" must be none, inProgress or failed");
    }
    // Capped at 100 because requestSense and the ATA sanitize status scale it by 65536 / 100.
    san.percent = static_cast<std::uint8_t>(number(s, "percent", 0, 100, where));

    if (drive.contains("eraseState"))
    {
        p.eraseState = u16(drive, "eraseState", 0, where);
    }

    // Every key in "mnp" is checked. "unavailable" holds a list of counter names, which are not
    // matched against the table, and non-strings become empty names. Each other key must name a
    // table counter and hold an unsigned number. Bytes beyond the counter's width are dropped from
    // the reply.
    const Json m = section(drive, "mnp", where);
    for (const auto& [name, value] : m.items())
    {
        if (name == "unavailable")
        {
            for (const Json& counter : list(m, "unavailable", where))
            {
                p.mnpUnavailable.push_back(counter.is_string() ? counter.get<std::string>() : std::string());
            }
            continue;
        }
        bool known = false;
        for (const MnpCounter& counter : mnpCounters())
        {
            known = known || name == counter.name;
        }
        if (!known || !value.is_number_unsigned())
        {
            fail(where, "\"mnp\" holds counters by name, as numbers: \"" + name + "\"");
        }
        p.mnp[name] = value.get<std::uint64_t>();
    }

    if (drive.contains("reservedInformation"))
    {
        const Json r = section(drive, "reservedInformation", where);
        DrivePersona::ReservedInformation ris;
        ris.controllerSerial = text(r, "controllerSerial", "", where);
        ris.index = u8(r, "index", 0, where);
        ris.box = u8(r, "box", 0, where);
        ris.bay = u8(r, "bay", 0, where);
        // startBlock and blocks fall back to the struct defaults (2048 and 40); blocks may be at
        // most 4096.
        ris.startBlock = number(r, "startBlock", ris.startBlock, ~0ULL, where);
        ris.blocks = static_cast<std::uint32_t>(number(r, "blocks", ris.blocks, 4096, where));
        p.reservedInformation = ris;
    }
    return p;
}

} // namespace Platform::Sim
