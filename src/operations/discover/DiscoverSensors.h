#pragma once

#include "core/DeviceOperation.h"
#include "schema/SensorData.h"
#include "schema/VisitorArrayController.h"

#include <cstdint>
#include <string>

namespace Operations
{

// Finds the temperature sensors of an array controller that reports them
// ("ATTR_NAME_BMIC_SENSOR_SUPPORTED"): one Sensor child per entry of its
// Sense Sensor Info reply, in entry order, with its index, location, current
// value and maximum since power-on; the readings of the controller's ASIC,
// cache module and capacitor sensors also become the controller's
// temperatures. Sensors are matched by their index, so those found again keep
// their objects. A failed read is reported in the result and the controller
// keeps the sensors it had.
class DiscoverSensors : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    DiscoverSensors();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn createSensors(Schema::ArrayController& controller);
};

// The location value of a sensor's location code.
const char* sensorLocationValue(std::uint8_t code);

// Sets the controller's temperature of the entry's location (ASIC,
// cache module or capacitor) to the entry's current value, when the entry
// says that it stands for it; other entries set nothing.
void publishControllerTemperatures(Core::AttributeSource& controller,
                                   const Schema::SensorData::SensorInfo& entry);

} // namespace Operations
