/*
 * Turns raw fields of controller information replies into attribute value texts and numbers. Cache
 * sizes come from a 16-bit field and a shift byte; the default ratio from defaultCacheRatio is
 * what currentCacheRatio falls back to. subsystemPorts reads the internal, then the external port
 * tables, and portModeAgreement judges that list in order. Unknown codes give the empty text, the
 * default setting or "none", depending on the function.
 */
#include "operations/read/ControllerInfoDecoding.h"

#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeValues.h"

#include <array>
#include <cstddef>

namespace Operations
{

namespace
{

std::string ratioText(unsigned long long read, unsigned long long write)
{
    // e.g. 75 and 25 give "ATTR_VALUE_CACHE_RATIO_75_25".
    return std::string("ATTR_VALUE_CACHE_RATIO_") + uint64ToString(read) + "_" + uint64ToString(write);
}

} // namespace

std::uint64_t cacheKilobytes(std::uint16_t field, std::uint8_t shiftFactor)
{
    // Masking keeps the shift at 0 to 31, below the 64-bit width; e.g. field 0x0200 with shift
    // byte 0x23 uses shift 3 and gives 4096 KB. The largest result, 0xFFFF << 31, fits in 64 bits.
    return static_cast<std::uint64_t>(field) << (shiftFactor & 31u);
}

std::string defaultCacheRatio(std::uint64_t totalKb, std::uint64_t nonBatteryBackedKb,
                              std::uint8_t defaultPercentRead, std::uint8_t defaultPercentWrite)
{
    // Checked first, so without battery-backed memory any reported default percentages are
    // ignored.
    if (totalKb == nonBatteryBackedKb)
    {
        return ATTR_VALUE_CACHE_RATIO_100_0;
    }
    // Either percentage being non-zero takes the reported pair as it stands, even when it does not
    // add up to 100.
    if (defaultPercentRead != 0 || defaultPercentWrite != 0)
    {
        return ratioText(defaultPercentRead, defaultPercentWrite);
    }
    return ATTR_VALUE_CACHE_RATIO_50_50;
}

std::string currentCacheRatio(const CacheRatioInput& input, const std::string& defaultRatio)
{
    if (input.logicalDrives == 0)
    {
        return defaultRatio;
    }
    // The 8-bit percentages are promoted to int before adding, so e.g. 200 + 56 gives 256 rather
    // than wrapping, and only a true sum of 100 passes; 60 and 40 give "60_40".
    if (input.percentRead + input.percentWrite == 100)
    {
        return ratioText(input.percentRead, input.percentWrite);
    }
    // Tested before the total, so a reply with no read or write size gives 100/0 even when its
    // total is 0.
    if (input.readKb == 0 && input.writeKb == 0)
    {
        return ATTR_VALUE_CACHE_RATIO_100_0;
    }
    if (input.totalKb == 0)
    {
        return defaultRatio;
    }
    // Sizes of up to 2^47 KB times 100 stay inside 64 bits.
    const auto percent = [&input](std::uint64_t kb)
    { return Common::roundToFive(static_cast<std::uint8_t>(kb * 100 / input.totalKb)); };
    // e.g. total 1000 KB, read 333 KB and write 667 KB give 33 and 66 before roundToFive rounds
    // each to a multiple of 5.
    return ratioText(static_cast<unsigned long long>(percent(input.readKb)),
                     static_cast<unsigned long long>(percent(input.writeKb)));
}

std::string powerModeText(std::uint32_t mode)
{
    // Code 3 is not listed, so it gives the empty text like any other unlisted number.
    switch (mode)
    {
    case 0:
        return ATTR_VALUE_POWER_MODE_INVALID;
    case 1:
        return ATTR_VALUE_POWER_MODE_LOW;
    case 2:
        return ATTR_VALUE_POWER_MODE_LOW_AUTOMATED;
    case 4:
        return ATTR_VALUE_POWER_MODE_PERFORMANT;
    default:
        return "";
    }
}

std::string powerModeRebootWarning(std::uint32_t warningMap)
{
    // Bit 6 marks a cold reboot; a reboot is needed when bit 0 or bit 6 is set; then bit 4 (power
    // savings) wins over bit 5 (performance). E.g. 0x51 (bits 0, 4, 6) gives a cold reboot for
    // power savings, and 0x40 alone a cold reboot with no reason.
    const bool cold = (warningMap & 0x40u) != 0;
    // With neither bit 0 nor bit 6 set, bits 4 and 5 are not looked at: e.g. 0x30 gives "not
    // required".
    if ((warningMap & 0x01u) == 0 && !cold)
    {
        return ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED;
    }
    if ((warningMap & 0x10u) != 0)
    {
        return cold ? ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_POWER_SAVINGS
                    : ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS;
    }
    if ((warningMap & 0x20u) != 0)
    {
        return cold ? ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_PERFORMANCE
                    : ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE;
    }
    return cold ? ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_NO_REASON
                : ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON;
}

std::string i2cClockSpeedText(std::uint8_t configuration)
{
    static constexpr std::array<const char*, 5> speeds = {
        ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_DISABLED, ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_10KHZ,
        ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_100KHZ, ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_400KHZ,
        ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_800KHZ};
    // Only bits 0 to 2 count; e.g. 0x0A gives code 2, 100 kHz.
    const unsigned code = configuration & 7u;
    return code < speeds.size() ? speeds[code] : "";
}

std::string queueDepthText(std::uint16_t code)
{
    // Only the exact depths match; e.g. 0 or 12 give the empty text.
    switch (code)
    {
    case 2:
        return ATTR_VALUE_QUEUE_DEPTH_2;
    case 4:
        return ATTR_VALUE_QUEUE_DEPTH_4;
    case 8:
        return ATTR_VALUE_QUEUE_DEPTH_8;
    case 16:
        return ATTR_VALUE_QUEUE_DEPTH_16;
    case 32:
        return ATTR_VALUE_QUEUE_DEPTH_32;
    case 0xFFFF:
        return ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC;
    default:
        return "";
    }
}

std::string latencySchedulerText(std::uint16_t code)
{
    static constexpr std::array<const char*, 6> settings = {
        ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT,
        ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250,
        ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100,
        ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50,
        ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30,
        ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10};
    // A code past the table reads as the first entry, the default setting, not as empty text.
    return code < settings.size() ? settings[code] : settings[0];
}

std::string sanitizeLockText(unsigned lock, bool pending)
{
    // Only the low two bits are read; e.g. lock 6 reads as 2, anti-freeze.
    switch (lock & 3u)
    {
    case 1:
        return pending ? ATTR_VALUE_PENDING_SANITIZE_LOCK_FREEZE : ATTR_VALUE_SANITIZE_LOCK_FREEZE;
    case 2:
        return pending ? ATTR_VALUE_PENDING_SANITIZE_LOCK_ANTIFREEZE : ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE;
    default:
        return pending ? ATTR_VALUE_PENDING_SANITIZE_LOCK_NONE : ATTR_VALUE_SANITIZE_LOCK_NONE;
    }
}

std::vector<PortEntry> subsystemPorts(const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem)
{
    const std::span<const std::uint8_t> bytes = subsystem.bytes();
    std::vector<PortEntry> ports;
    // Each group takes its count byte and at most 8 table entries, and stops at the first entry
    // that would run past the reply's bytes, so a short reply yields fewer ports.
    const auto group = [&](std::size_t countOffset, std::size_t tableOffset)
    {
        constexpr std::size_t TableEntries = 8;
        constexpr std::size_t EntrySize = sizeof(ADDITIONAL_PHYSICAL_PORT_INFO);
        // A count byte that lies outside the reply counts as 0 ports.
        const std::size_t count = countOffset < bytes.size() ? bytes[countOffset] : 0;
        for (std::size_t i = 0; i < count && i < TableEntries; ++i)
        {
            const std::size_t entry = tableOffset + i * EntrySize;
            if (entry + EntrySize > bytes.size())
            {
                break;
            }
            // Only two bytes of each entry are kept, read at their offsets in the entry layout.
            ports.push_back({bytes[entry + offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bConnectionMode)],
                             bytes[entry + offsetof(ADDITIONAL_PHYSICAL_PORT_INFO, bConnModeSupport)]});
        }
    };
    // Internal ports go first, so the first internal port with a mode sets the reference mode for
    // the agreement test.
    group(offsetof(SUBSYSTEM_PARAMETERS, bInternalPortCount),
          offsetof(SUBSYSTEM_PARAMETERS, additionalInternalPortInfo));
    group(offsetof(SUBSYSTEM_PARAMETERS, bExternalPortCount),
          offsetof(SUBSYSTEM_PARAMETERS, additionalExternalPortInfo));
    return ports;
}

PortModeAgreement portModeAgreement(std::span<const PortEntry> ports)
{
    constexpr std::uint8_t NoMode = 0xFF;
    // 0xFF means both "no mode" and "no reference yet", so a leading run of 0xFF ports leaves the
    // reference unset until a port reports a mode.
    std::uint8_t reference = NoMode;
    bool match = true;
    std::array<unsigned, 3> counted{};
    for (const PortEntry& port : ports)
    {
        const std::uint8_t mode = port.connectionMode;
        if (reference == NoMode)
        {
            reference = mode;
        }
        else if (mode != NoMode && mode != reference)
        {
            // A port without a mode (0xFF) never breaks the agreement.
            match = false;
        }
        // Modes 3 and above are not counted, yet a mode from 3 to 0xFE that differs from the
        // reference still breaks the agreement.
        if (mode < counted.size())
        {
            ++counted[mode];
        }
        // The break comes after counting, so the first mismatching port is counted but later ports
        // are not; e.g. modes 0, 0, 1 give counts {2, 1, 0}, no match and the mixed mode.
        if (!match)
        {
            break;
        }
    }
    // e.g. modes 1, 1, 0xFF give counts {0, 2, 0}, full agreement and the HBA mode.
    std::string mode = ATTR_VALUE_CONTROLLER_MODE_MIXED;
    if (counted[0] != 0 && counted[1] == 0 && counted[2] == 0)
    {
        mode = ATTR_VALUE_CONTROLLER_MODE_OSTRELARRAY;
    }
    else if (counted[1] != 0 && counted[0] == 0 && counted[2] == 0)
    {
        mode = ATTR_VALUE_CONTROLLER_MODE_HBA;
    }
    return {match, mode};
}

} // namespace Operations
