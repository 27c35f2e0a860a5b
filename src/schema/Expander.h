#pragma once

#include "commands/BMICForwardDevice.h"
#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A SAS expander behind an array controller, addressed through its own device path.
class Expander
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Expander>,
      public BMICForwardDevice,
      public Interface::SysMod::ConcreteSCSIDevice,
      public Core::DeviceOperationRegistry<Expander>
{
public:
    explicit Expander(const std::string& devicePath);
    Expander(const Expander& other) = default;

    // Field 19 of the device path, read each time.
    std::uint16_t GetDeviceIndex() const;

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
