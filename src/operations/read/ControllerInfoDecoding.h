#pragma once

#include "commands/SubsystemBusEnclosureLayouts.h"
#include "common/CopyPtr.h"
#include "sysmod/FixedFieldText.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Operations
{

// The decoding rules of the controller information codes: cache sizes and
// ratios, power modes, I2C clock codes, surface-analysis delays, the
// controller parameter codes and the per-port modes of the subsystem
// information.

// A fixed text field of a reply: the characters before its first NUL (all of
// them when it has none), blanks kept.
template <std::size_t N, class Char>
std::string fieldText(const Char (&field)[N])
{
    return fixedFieldToString(reinterpret_cast<const char*>(field), N);
}

// Bit n of a reply field.
inline bool isBitSet(std::uint64_t value, unsigned n)
{
    return ((value >> n) & 1u) != 0;
}

// A cache size field in kilobytes: the field shifted left by the low 5 bits
// of the shift byte, in 64 bits (never wraps).
std::uint64_t cacheKilobytes(std::uint16_t field, std::uint8_t shiftFactor);

// The default read/write ratio: 100/0 without battery-backed memory (total
// equal to the memory not backed by a battery), else the reported default
// percentages, else 50/50.
std::string defaultCacheRatio(std::uint64_t totalKb, std::uint64_t nonBatteryBackedKb,
                              std::uint8_t defaultPercentRead, std::uint8_t defaultPercentWrite);

struct CacheRatioInput
{
    unsigned logicalDrives = 0;
    std::uint8_t percentRead = 0;
    std::uint8_t percentWrite = 0;
    std::uint64_t readKb = 0;
    std::uint64_t writeKb = 0;
    std::uint64_t totalKb = 0;
};

// The current ratio: the default without logical drives; the reported
// percentages when they add up to 100; else the read and write sizes as
// percentages of the total, each rounded to a multiple of 5; 100/0 without
// read and write sizes. A total of 0 beside read or write sizes (an
// inconsistent reply) gives the default ratio.
std::string currentCacheRatio(const CacheRatioInput& input, const std::string& defaultRatio);

// Power mode numbers: 0 invalid, 1 low, 2 low automated, 4 performant; any
// other number the empty text.
std::string powerModeText(std::uint32_t mode);
// The reboot warning of a power mode warning map.
std::string powerModeRebootWarning(std::uint32_t warningMap);

// The I2C clock speed of the configuration byte's bits 0-2; the empty text
// for codes 5 to 7.
std::string i2cClockSpeedText(std::uint8_t configuration);

// The queue depth code (0xFFFF automatic); the empty text for a code without
// a depth.
std::string queueDepthText(std::uint16_t code);
// The flexible latency scheduler setting; codes above 5 read as the default.
std::string latencySchedulerText(std::uint16_t code);
// A 2-bit sanitize lock: 1 freeze, 2 anti-freeze, 0 and 3 none; `pending`
// picks the pending attribute's values.
std::string sanitizeLockText(unsigned lock, bool pending);

// The ports of the subsystem information reply: the internal ones, then the
// external ones, each group clamped to its table of 8 entries and to the
// bytes of the reply.
struct PortEntry
{
    std::uint8_t connectionMode;
    std::uint8_t modeSupport;
};
std::vector<PortEntry> subsystemPorts(const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem);

// Whether the ports' modes agree, and the controller mode they give: the
// walk stops after the first port whose mode (0xFF: none) differs from the
// first port's; only RAID ports counted gives the array mode, only HBA ports
// the HBA mode, anything else (no port counted too) the mixed mode.
struct PortModeAgreement
{
    bool allMatch;
    std::string controllerMode;
};
PortModeAgreement portModeAgreement(std::span<const PortEntry> ports);

} // namespace Operations
