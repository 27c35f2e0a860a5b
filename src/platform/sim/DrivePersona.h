#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

// What a drive behind an array controller is beyond its identity: its
// interface and media, its condition as the controller sees it (state,
// temperatures, wear, authentication of drive and carrier, encryption),
// its sanitize abilities and any erase in hand, the controller's
// monitoring counters and the reserved information record the controller
// wrote on it. The topology's drive entry describes it (docs/architecture.md,
// "The simulated machine"); the defaults are a healthy spinning SAS drive
// that reports nothing else.
struct DrivePersona
{
    enum class Interface
    {
        Sas,
        Sata,
        Nvme,
    };
    Interface interface = Interface::Sas;
    bool solidState = false;
    std::uint32_t rpm = 7200;

    // The controller refuses to identify it.
    bool identifyFails = false;
    // The controller configured it (it keeps monitoring counters for it).
    bool stamped = false;

    enum class State
    {
        Ok,
        Failed,
        PredictiveFailure,
    };
    State state = State::Ok;
    std::uint8_t failureReason = 0;
    // The controller's verdict on the drive for its storage-array family
    // (0 supported).
    std::uint8_t familySupport = 0;
    std::string minimumFirmware;
    std::uint8_t temperature = 0;
    std::uint8_t temperatureThreshold = 0;
    std::uint8_t maximumTemperature = 0;

    // Wear of a solid-state drive; absent: not reported.
    struct Wear
    {
        std::uint16_t powerOnHours = 0;
        std::uint16_t enduranceUsed = 0; // hundredths of a percent
        bool logFull = false;
        bool smartTrip = false;
    };
    std::optional<Wear> wear;

    // Authentication codes as the controller reports them (drive 0x80
    // authenticated; carrier 0 none, 1 authenticated, 2 no communication).
    std::uint8_t driveAuthentication = 0x80;
    std::uint8_t carrierAuthentication = 0;
    std::uint8_t carrierApplication = 0;
    std::uint8_t carrierBootloader = 0;

    struct Encryption
    {
        bool encrypted = false;
        bool badKey = false;
        bool keySavePending = false;
        bool keyEncryptionKeyUndecryptable = false;
        bool keyEncryptionKeyNotFound = false;
        bool keyManagerUnreachable = false;
        std::string keyName;
        bool volatileKeys = false;
        bool volatileKeysBackedUp = false;
    } encryption;

    // WRITE BUFFER download modes the drive takes (5, 7, 0x0D, 0x0E).
    std::vector<std::uint8_t> writeBufferModes;

    struct Sanitize
    {
        bool overwrite = false;
        bool blockErase = false;
        bool cryptoScramble = false;
        bool unrestricted = false;
        // The drive declares its sanitize support (the vendor sanitize page
        // on the drive, the listed bit in the controller's report).
        bool vendorPage = false;
        bool freezeLock = false;
        bool antifreezeLock = false;
        std::uint8_t lock = 0; // 0 none, 1 freeze, 2 anti-freeze
        std::uint16_t overwriteTime = 0;
        std::uint16_t blockEraseTime = 0;
        std::uint16_t cryptoScrambleTime = 0;
        // A sanitize the drive runs itself: in progress with its percent, or
        // failed.
        enum class Run
        {
            None,
            InProgress,
            Failed,
        };
        Run run = Run::None;
        std::uint8_t percent = 0;
    } sanitize;

    // An erase the controller runs on the drive: its erase state word
    // (status in bits 0-2, pattern in 3-7, percent in 8-14); absent: none.
    std::optional<std::uint16_t> eraseState;

    // Monitoring counters by name (MnpCounters); counters not named read 0,
    // those listed as unavailable all ones.
    std::map<std::string, std::uint64_t> mnp;
    std::vector<std::string> mnpUnavailable;

    // The reserved information record; absent: the drive has no area.
    struct ReservedInformation
    {
        std::string controllerSerial;
        std::uint8_t index = 0;
        std::uint8_t box = 0;
        std::uint8_t bay = 0;
        std::uint64_t startBlock = 2048;
        std::uint32_t blocks = 40;
    };
    std::optional<ReservedInformation> reservedInformation;

    // The record's bytes as the drive holds them (blocks x block size).
    std::vector<std::uint8_t> reservedInformationBytes(std::uint32_t blockSize) const;
};

// A monitoring counter of the controller's statistics reply: its name in
// the topology, offset and width in bytes.
struct MnpCounter
{
    const char* name;
    std::size_t offset;
    std::size_t width;
};
const std::vector<MnpCounter>& mnpCounters();

// Reads the persona keys of a drive entry; TopologyError names the entry.
DrivePersona readDrivePersona(const nlohmann::json& drive, const std::string& where);

} // namespace Platform::Sim
