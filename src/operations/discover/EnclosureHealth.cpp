/*
 * Turns a box's alarm byte, temperature byte and valid-bit byte into fan, power supply and
 * temperature texts and one overall status. fromAlarms fills each text only where its valid bit is
 * set, with not redundant as the power supply fallback. It then hands the three texts to
 * overallStatus, which ranks them.
 */
#include "operations/discover/EnclosureHealth.h"

#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"

namespace Operations
{

namespace
{

// The valid masks apply to validAlarmBits and the others to the alarm or temperature byte, so
// equal values such as FanValid and FanFailure do not clash.
constexpr std::uint8_t FanValid = 0x01;
constexpr std::uint8_t TemperatureValid = 0x02;
constexpr std::uint8_t PowerSupplyValid = 0x08;
constexpr std::uint8_t FanFailure = 0x01;
constexpr std::uint8_t PowerSupplyDegraded = 0x08;
constexpr std::uint8_t FanDegraded = 0x10;
constexpr std::uint8_t TemperatureWarning = 0x01;
constexpr std::uint8_t TemperatureCritical = 0x02;

} // namespace

EnclosureHealth EnclosureHealth::fromAlarms(std::uint8_t alarmStatus, std::uint8_t temperatureStatus,
                                            std::uint8_t validAlarmBits)
{
    EnclosureHealth health;
    if ((validAlarmBits & FanValid) != 0)
    {
        // Degraded is tested before failure, so an alarm byte of 0x11 gives degraded, and the
        // overall status is then degraded rather than critical.
        if ((alarmStatus & FanDegraded) != 0)
        {
            health.fan = ATTR_VALUE_FAN_STATUS_DEGRADED;
        }
        else if ((alarmStatus & FanFailure) != 0)
        {
            health.fan = ATTR_VALUE_FAN_STATUS_FAILURE;
        }
        else
        {
            health.fan = ATTR_VALUE_FAN_STATUS_OK;
        }
    }
    if ((validAlarmBits & PowerSupplyValid) == 0)
    {
        health.powerSupply = ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT;
    }
    else
    {
        health.powerSupply = (alarmStatus & PowerSupplyDegraded) != 0
                                 ? ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED
                                 : ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT;
    }
    if ((validAlarmBits & TemperatureValid) != 0)
    {
        // Warning is tested before critical, so a temperature byte of 0x03 reads warning and the
        // overall status is degraded.
        if ((temperatureStatus & TemperatureWarning) != 0)
        {
            health.temperature = ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION;
        }
        else if ((temperatureStatus & TemperatureCritical) != 0)
        {
            health.temperature = ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION;
        }
        else
        {
            health.temperature = ATTR_VALUE_TEMPERATURE_STATUS_OK;
        }
    }
    // An empty text, from a field that is not valid, matches no case in overallStatus and adds
    // nothing; not redundant does not lower the status either.
    health.status = overallStatus(health.fan, health.powerSupply, health.temperature);
    return health;
}

std::string EnclosureHealth::overallStatus(const std::string& fan, const std::string& powerSupply,
                                           const std::string& temperature)
{
    if (fan == ATTR_VALUE_FAN_STATUS_FAILURE ||
        temperature == ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION)
    {
        return ATTR_VALUE_STATUS_CRITICAL;
    }
    if (fan == ATTR_VALUE_FAN_STATUS_DEGRADED ||
        powerSupply == ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED ||
        temperature == ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION)
    {
        return ATTR_VALUE_STATUS_DEGRADED;
    }
    return ATTR_VALUE_STATUS_OK;
}

} // namespace Operations
