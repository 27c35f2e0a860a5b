#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Platform::Sim
{

class HandlerTable;

// One temperature sensor of a RAID controller, as its entry of the Sense
// Sensor Info reply reports it.
struct ControllerSensor
{
    // 0 inlet ambient, 1 ASIC, 2 top, 3 bottom, 4 front, 5 back, 6 cache, 7
    // capacitor; other values name no location.
    std::uint8_t location = 0;
    std::uint32_t current = 0;
    std::uint32_t maximum = 0;
    // The word at entry bytes 13-14: not zero when the reading is the
    // controller's temperature of its location (ASIC, cache, capacitor).
    std::uint16_t temperatureValid = 1;
};

// The temperature sensors of a RAID controller: the topology's "sensors"
// list of its "controller" section. A controller with the list reports
// sensor support (bit 1 of the second byte of feature page 4/1, or bit 17
// of the identify reply's extra controller flags) and answers Sense Sensor
// Info (0x78): a 1516-byte reply of the sensor count, version 1, the entry
// size 47 and one 47-byte entry per sensor. Without the list it knows
// neither. A fault of the reply: the count it states ("sensorCount").
struct ControllerSensors
{
    static constexpr std::uint32_t ReplySize = 1516;
    static constexpr std::uint32_t EntrySize = 47;
    static constexpr std::uint32_t MaxEntries = 32;

    bool supported = false;
    std::vector<ControllerSensor> sensors;
    // Default: the number of sensors.
    std::optional<std::uint32_t> reportedCount;
};

// Sense Sensor Info (0x78) and the sensor support flags around the identify
// (0x11) and feature pages (0x61) answers installed before.
void installControllerSensorHandlers(HandlerTable& table);

} // namespace Platform::Sim
