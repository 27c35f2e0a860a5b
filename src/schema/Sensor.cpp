#include "schema/Sensor.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorSensor.h"

namespace Schema
{

Sensor::Sensor(const std::string& unused, std::uint16_t sensorIndex) : m_sensorIndex(sensorIndex)
{
    (void)unused;
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SENSOR));
}

// Matched by the index alone, as ports are by their number: a sensor found
// again by a discovery has no parent yet (so no unique id to compare) and
// must take the place of the one it was before.
bool Sensor::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const Sensor*>(&other);
    return device != nullptr && device->m_sensorIndex == m_sensorIndex;
}

std::string Sensor::BuildUniqueId() const
{
    return idBelowArrayController(*this, "Sensor", std::to_string(m_sensorIndex));
}

Core::OperationReturn Sensor::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorSensor>(*this, visitor);
}

} // namespace Schema
