#pragma once

#include "commands/BMICForwardDevice.h"
#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A temperature or other sensor of an array controller, by its position in the controller's sensor reply.
class Sensor
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Sensor>,
      public BMICForwardDevice,
      public Core::DeviceOperationRegistry<Sensor>
{
public:
    Sensor(const std::string& unused, std::uint16_t sensorIndex);
    Sensor(const Sensor& other) = default;

    std::uint16_t GetSensorIndex() const { return m_sensorIndex; }

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    std::uint16_t m_sensorIndex;
};

} // namespace Schema
