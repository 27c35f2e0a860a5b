#pragma once

#include <cstdint>
#include <string>

namespace Operations
{

// The health texts of a box from its alarm record: fan, power supply and
// temperature (empty when the controller does not report that alarm; the
// power supply then reads not redundant) and the overall status.
struct EnclosureHealth
{
    // Alarm bits (A) and temperature bits (T) count only where the valid
    // bits (V) say so: fan with V bit 0 (A 0x10 degraded, A 0x01 failure),
    // temperature with V bit 1 (T 0x01 warning, T 0x02 critical), power
    // supply with V bit 3 (A 0x08 degraded redundancy).
    static EnclosureHealth fromAlarms(std::uint8_t alarmStatus, std::uint8_t temperatureStatus,
                                      std::uint8_t validAlarmBits);

    // ATTR_VALUE_STATUS_CRITICAL for a failed fan or a critical temperature,
    // else ATTR_VALUE_STATUS_DEGRADED for a degraded fan or power supply or
    // a temperature warning, else ATTR_VALUE_STATUS_OK.
    static std::string overallStatus(const std::string& fan, const std::string& powerSupply,
                                     const std::string& temperature);

    std::string fan;
    std::string powerSupply;
    std::string temperature;
    std::string status;
};

} // namespace Operations
