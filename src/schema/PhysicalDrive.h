#pragma once

#include "commands/BMICForwardDevice.h"
#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteATADevice.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A physical drive as an array controller sees it, identified by the controller's 16-bit drive number
// wherever it sits. Controller commands go to the controller through the parent chain; SCSI and ATA
// pass-through through its device path.
class PhysicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, PhysicalDrive>,
      public BMICForwardDevice,
      public Interface::SysMod::ConcreteSCSIDevice,
      public Interface::SysMod::ConcreteATADevice,
      public Core::DeviceOperationRegistry<PhysicalDrive>
{
public:
    PhysicalDrive(const std::string& devicePath, std::uint16_t driveNumber, std::int32_t driveType);
    PhysicalDrive(const PhysicalDrive& other) = default;

    std::uint16_t GetDeviceNumber() const { return m_driveNumber; }
    // The code given to the constructor: 5 and 6 are the data and spare
    // drives of arrays without a logical drive.
    std::int32_t GetDriveType() const { return m_driveType; }

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    std::uint16_t m_driveNumber;
    std::int32_t m_driveType;
};

} // namespace Schema
