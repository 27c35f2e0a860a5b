#pragma once

#include "platform/sim/ArrayLayout.h"
#include "platform/sim/ControllerSensors.h"
#include "platform/sim/LogicalDriveDetails.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Platform::Sim
{

// What a RAID controller reports about itself beyond its identity: the
// topology's "controller" section of an adapter (docs/simulated-machine.md,
// "The topology schema"). The defaults describe a healthy controller in RAID mode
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
        // Reasons the controller gives when it refuses to validate or
        // initiate an activation, besides its own (FirmwareActivation.h):
        // bit n of the low byte is reason bit n of reply byte 1, of the high
        // byte reason bit n of reply byte 2.
        std::uint16_t refusalReasons = 0;
    } activation;

    // The controller queries a device again on request (Perform Device
    // Management), and says so on feature page 14/2.
    bool requery = false;

    // The version of the deferred drive updates the controller runs
    // (DeferredDriveUpdates), as its identify data reports it: "0101" SAS
    // drives only, "0102" SAS and SATA drives; empty: none.
    std::string deferredUpdateVersion;

    // The devices blinking their identify LEDs, as the maintenance report
    // tells them: the duration asked for, the time elapsed (the controller's
    // units) and the device numbers.
    struct Identify
    {
        std::uint32_t duration = 0;
        std::uint32_t elapsed = 0;
        std::vector<std::uint16_t> devices;
    } identify;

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
        // Memory, in units of 2^memoryShift KB: total, read and write
        // shares, and the part no battery backs.
        std::uint16_t totalMemory = 2048;
        std::uint16_t readMemory = 512;
        std::uint16_t writeMemory = 1536;
        std::uint16_t nonBatteryBackedMemory = 0;
        std::uint8_t memoryShift = 0;
        // Current and default read/write percentages (0 and 0: none set).
        std::uint8_t percentRead = 25;
        std::uint8_t percentWrite = 75;
        std::uint8_t defaultPercentRead = 10;
        std::uint8_t defaultPercentWrite = 90;
        std::uint16_t parityReadErrors = 0;
        std::uint16_t parityWriteErrors = 0;
    } cache;

    // Per port, in the adapter's port order, the port's connection mode (0
    // RAID, 1 HBA, 2 mixed, 0xFF none); ports beyond the list run in the
    // controller's mode. Every port supports the modes of the bitmap (bit 0
    // RAID, bit 1 HBA, bit 2 mixed).
    std::vector<std::uint8_t> portModes;
    std::uint8_t portModeSupport = 0x07;

    // SSD caching (feature page 1/2 and the cache RAM report); absent
    // without a section.
    struct SsdCaching
    {
        bool supported = false;
        std::uint8_t version = 2;
        // Cacheable levels: bit 1 RAID 1/10, bit 2 RAID 5/50, bit 3 RAID
        // 6/60, bit 4 RAID 5 write-back.
        std::uint8_t levels = 0x1E;
        // Cache-line sizes (bit 0 64 KB, bit 1 128 KB, bit 2 256 KB); 0: not
        // reported.
        std::uint8_t lineSizes = 0;
        std::uint32_t memoryAvailable = 0x04000000;
        std::uint32_t memoryUsed = 0x00100000;
        // Algorithm descriptors reported (0 to 4).
        std::uint8_t algorithms = 1;
    } ssdCaching;

    // Power management (feature page 9/1 and the power commands); absent
    // without a section.
    struct Power
    {
        bool supported = false;
        // Bit 0 performant, bit 1 low, bit 2 low automated.
        std::uint8_t modes = 0x07;
        // Bit 0 survival mode supported, bit 1 configurable, bit 2 enabled.
        std::uint8_t survival = 0x03;
        bool defaultQuery = true;
        std::uint32_t operational = 4;
        std::uint32_t configured = 4;
        std::uint8_t defaultMode = 4;
        std::uint32_t warnings = 0;
        // Watts; 0xFFFFFFFF: not reported.
        std::uint32_t boardPower = 0xFFFFFFFF;
    } power;

    // Surroundings the subsystem information reports: texts of fixed fields,
    // NUL-padded (a text may hold blanks and NULs of its own), the HBA-mode
    // revisions and the driver version as the controller knows it.
    std::string chassisSerial;
    std::string cacheSerial = "CSN000001";
    std::string hbaFirmwareRevision;
    std::string hbaOptionRomRevision;
    std::string driverVersion;
    std::uint64_t portName = 0;
    std::uint8_t controllerTemperature = 45;
    std::uint8_t cacheModuleTemperature = 38;
    std::uint8_t supercapTemperature = 0;

    // Settings of the controller parameter report.
    std::uint8_t postPromptTimeout = 0;
    std::uint8_t rebuildPriority = 0;
    std::uint8_t expandPriority = 0;
    std::uint16_t queueDepth = 0xFFFF;
    bool driveWriteCache = false;

    // Background surface analysis delay and parallel scans (0: no parallel
    // scans reported); the monitoring delay.
    std::uint16_t surfaceDelay = 3;
    std::uint8_t maxParallelScans = 0;
    std::uint8_t currentParallelScans = 0;
    std::uint16_t mnpDelay = 30;

    // The I2C and MCTP management interfaces.
    std::uint8_t i2cAddress = 0x50;
    std::uint8_t i2cConfiguration = 0x0B; // 400 kHz, clock stretching
    bool mctp = false;
    std::uint8_t mctpEndpoint = 8;

    // Per logical drive number: its unit status (0 OK; 18 and 19 rapid
    // parity initialisation running and queued), the major version of the
    // configuration module that wrote its configuration, its layout on the
    // drives (ArrayLayout.h) and what else the controller reports of it
    // (LogicalDriveDetails.h).
    struct LogicalDrive
    {
        std::uint8_t unitStatus = 0;
        std::uint8_t configurationVersion = 10;
        ArrayLayout layout;
        LogicalDriveDetails details;
    };
    std::map<std::uint16_t, LogicalDrive> logicalDrives;

    ControllerSensors sensors;

    // The I2C ids of the NVRAMs the NVRAM pass-through reaches, and those
    // whose writes are taken but change nothing (ControllerNvram.h).
    std::vector<std::uint8_t> nvramIds = {4, 5, 8};
    std::vector<std::uint8_t> writeProtectedNvramIds;
    // What the controller reports of its drives (the drive feature page 6/1
    // and the sanitize bits of the background pages 4/1 and 4/2); none of
    // the pages' bits without a "driveFeatures" section.
    struct DriveFeatures
    {
        bool reported = false;
        bool wearGauge = false;
        bool authentication = false;
        bool largeDrives = false;
        bool exposureHint = false;
        bool sanitize = false;
        bool sanitizeLocks = false;
        bool rapidParity = false;
    } driveFeatures;
};

} // namespace Platform::Sim
