#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Platform::Sim
{

// What a RAID controller reports about itself beyond its identity: the
// topology's "controller" section of an adapter (docs/architecture.md, "The
// simulated machine"). The defaults describe a healthy controller in RAID mode
// with feature pages, a cache with one charged battery, no encryption and no
// online firmware activation.
struct ControllerState
{
    // The controller answers Sense Feature Pages; without, its features are
    // read from Identify Controller flag bits.
    bool featurePages = true;

    enum class Mode
    {
        Raid,
        Hba,
        Mixed,
        Unknown,
    };
    // Mixed: the controller supports per-port modes. Unknown: its mode byte
    // holds a value no mode has.
    Mode mode = Mode::Raid;
    bool zoning = false;
    // Dual domain supported and enabled, and with it multiple paths to a
    // box. A topology that leaves it out gets it when one of the adapter's
    // enclosures is cabled to two ports.
    bool dualDomain = false;
    // The controller names its ports by their long connector names.
    bool longConnectorNames = false;

    struct Encryption
    {
        bool supported = false;
        bool enabled = false;
        bool standalone = false;
        bool localKeySet = false;
        bool firmwareLocked = false;
        bool bootPasswordSet = false;
        // The controller is locked until its boot password is given.
        bool locked = false;
        // The recovery question; empty: no recovery parameters set.
        std::string recoveryQuestion;
    } encryption;

    struct Activation
    {
        bool supported = false;
        bool enabled = false;
        // The activation state code of the status report (255: not running).
        std::uint8_t state = 255;
        std::uint8_t percentComplete = 0;
        std::uint16_t delaySet = 0;
        std::uint16_t delayRemaining = 0;
    } activation;

    struct Cache
    {
        bool boardPresent = true;
        // Status bits of the cache configuration report (bit 0 configured,
        // bit 1 temporarily and bit 2 permanently disabled, ...).
        std::uint32_t status = 1;
        std::uint16_t disableCode = 0;
        std::uint16_t batteries = 1;
        std::uint16_t chargedBatteries = 1; // bitmap
        std::uint16_t failedBatteries = 0;  // bitmap
        std::uint8_t backupPowerStatus = 3; // charged
    } cache;

    // Per logical drive number: its unit status (0 OK) and the major version
    // of the configuration module that wrote its configuration.
    struct LogicalDrive
    {
        std::uint8_t unitStatus = 0;
        std::uint8_t configurationVersion = 10;
    };
    std::map<std::uint16_t, LogicalDrive> logicalDrives;
};

} // namespace Platform::Sim
