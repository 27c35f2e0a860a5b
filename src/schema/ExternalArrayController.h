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

// The controller of an external storage box seen through a local array controller: SCSI through its own
// device path, controller commands through the local controller.
class ExternalArrayController
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>,
                                      ExternalArrayController>,
      public BMICForwardDevice,
      public Interface::SysMod::ConcreteSCSIDevice,
      public Core::DeviceOperationRegistry<ExternalArrayController>
{
public:
    explicit ExternalArrayController(const std::string& devicePath);
    ExternalArrayController(const ExternalArrayController& other) = default;

    // Field 19 of the device path, read each time.
    std::uint16_t GetDeviceIndex() const;

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
