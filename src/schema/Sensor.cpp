#include "schema/Sensor.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorSensor.h"

namespace Schema
{

Sensor::Sensor(const std::string& unused, std::uint16_t sensorIndex) : m_sensorIndex(sensorIndex)
{
    (void)unused;
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SENSOR));
}

bool Sensor::IsSameDevice(const Core::Device& other) const
{
    return dynamic_cast<const Sensor*>(&other) != nullptr && sameUniqueId(*this, other);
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
