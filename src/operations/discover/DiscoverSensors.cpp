/*
 * Turns the controller's sensor table into one sensor device per readable entry, carrying its
 * location, current value and maximum value since power on. The temperatures of the ASIC, cache
 * and capacitor locations are also copied onto the controller itself. createSensors reads the
 * table once through SensorData, walks it by index and, for each entry, calls
 * publishControllerTemperatures before publishing the sensor. A failed read keeps the sensors
 * already known.
 */
#include "operations/discover/DiscoverSensors.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverSensorsFilter.h"
#include "operations/discover/KeepChildren.h"
#include "schema/ArrayController.h"
#include "schema/Sensor.h"

#include <array>

namespace Operations
{

namespace
{

// Location codes with the controller temperature they give.
constexpr std::uint8_t AsicLocation = 1;
// These codes also index the location table in sensorLocationValue, where 6 is its cache entry and
// 7 its capacitor entry.
constexpr std::uint8_t CacheLocation = 6;
constexpr std::uint8_t CapacitorLocation = 7;

} // namespace

const char* sensorLocationValue(std::uint8_t code)
{
    static constexpr std::array<const char*, 8> Values = {
        ATTR_VALUE_SENSOR_LOCATION_INLET_AMBIENT, ATTR_VALUE_SENSOR_LOCATION_ASIC,
        ATTR_VALUE_SENSOR_LOCATION_TOP,           ATTR_VALUE_SENSOR_LOCATION_BOTTOM,
        ATTR_VALUE_SENSOR_LOCATION_FRONT,         ATTR_VALUE_SENSOR_LOCATION_BACK,
        ATTR_VALUE_SENSOR_LOCATION_CACHE,         ATTR_VALUE_SENSOR_LOCATION_CAPACITOR,
    };
    // Codes 0 to 7 index the table, and a code of 8 or above gives the unknown location instead of
    // reading past the table's end.
    return code < Values.size() ? Values[code] : ATTR_VALUE_SENSOR_LOCATION_UNKNOWN;
}

void publishControllerTemperatures(Core::AttributeSource& controller,
                                   const Schema::SensorData::SensorInfo& entry)
{
    // An entry whose temperature is not marked valid sets nothing on the controller, though
    // createSensors still publishes its sensor.
    if (entry.wTemperatureValid == 0)
    {
        return;
    }
    const char* name = nullptr;
    switch (entry.bLocation)
    {
    case AsicLocation:
        name = ATTR_NAME_CONTROLLER_TEMPERATURE;
        break;
    case CacheLocation:
        name = ATTR_NAME_CACHE_MODULE_TEMPERATURE;
        break;
    case CapacitorLocation:
        name = ATTR_NAME_SUPERCAP_TEMPERATURE;
        break;
    // Other locations, such as the inlet ambient code 0, give no controller attribute.
    default:
        return;
    }
    // Since setAttribute is used, a later entry of the same location sets the attribute again with
    // its own value.
    controller.setAttribute(Core::Attribute(name, static_cast<unsigned int>(entry.dwCurrentValue)));
}

DiscoverSensors::DiscoverSensors() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverSensors::name() const
{
    return OPERATION_DISCOVER_SENSORS;
}

Core::DeviceOperation::EnAction DiscoverSensors::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverSensors::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverSensorsFilter());
}

Core::OperationReturn DiscoverSensors::visit(Schema::ArrayController& controller)
{
    return createSensors(controller);
}

Core::OperationReturn DiscoverSensors::createSensors(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // A controller without BMIC sensor support gets no sensors and success, and nothing is kept
    // for it.
    if (!controller.isAttributeTrue(ATTR_NAME_BMIC_SENSOR_SUPPORTED))
    {
        return result;
    }
    const Schema::SensorData sensors(controller.GetSharedPtr());
    // On a failed read the known sensors are published again and the read's own failure is
    // returned.
    if (!sensors.GetReadResult().isSuccess())
    {
        result = sensors.GetReadResult();
        keepChildren<Schema::Sensor>(*this, controller);
        return result;
    }
    for (std::uint32_t i = 0; i < sensors.GetSensorCount(); ++i)
    {
        const Schema::SensorData::SensorInfo* entry = sensors.GetSensorInfo(i);
        // A null entry is skipped without its index being reused, so sensor ids follow table
        // positions and can have gaps.
        if (entry == nullptr)
        {
            continue;
        }
        const auto index = static_cast<std::uint16_t>(i);
        Common::shared_ptr<Core::Device> sensor(new Schema::Sensor("", index));
        add(*sensor, ATTR_NAME_SENSOR_ID, static_cast<unsigned int>(i));
        add(*sensor, ATTR_NAME_SENSOR_LOCATION, sensorLocationValue(entry->bLocation));
        add(*sensor, ATTR_NAME_SENSOR_CURRENT_VALUE, static_cast<unsigned int>(entry->dwCurrentValue));
        add(*sensor, ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON,
            static_cast<unsigned int>(entry->dwMaxValueSincePowerOn));
        publishControllerTemperatures(controller, *entry);
        publish(controller, sensor);
    }
    return result;
}

} // namespace Operations
