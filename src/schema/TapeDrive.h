/*
 * Declares the tape drive, which derives both from the controller-forwarding base and from the
 * SCSI device at its path, and is visited as a TapeDrive.
 */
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

// A tape drive behind an array controller, numbered by the controller.
class TapeDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, TapeDrive>,
      public BMICForwardDevice,
      public Interface::SysMod::ConcreteSCSIDevice,
      public Core::DeviceOperationRegistry<TapeDrive>
{
public:
    // The path goes to the SCSI base; the number becomes the drive's attribute and its identity.
    TapeDrive(const std::string& devicePath, std::uint16_t deviceNumber);
    TapeDrive(const TapeDrive& other) = default;

    std::uint16_t GetDeviceNumber() const { return m_deviceNumber; }

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    // Fixed after construction; IsSameDevice compares it and it is the key in the unique id.
    std::uint16_t m_deviceNumber;
};

} // namespace Schema
