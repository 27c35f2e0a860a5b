#pragma once

#include "commands/BMICForwardDevice.h"
#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteLogicalIODevice.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A logical drive of an array controller, numbered by the controller; reached for SCSI and logical I/O
// through its disk's device path, for controller commands through the controller.
class LogicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, LogicalDrive>,
      public BMICForwardDevice,
      public Interface::SysMod::ConcreteSCSIDevice,
      public Interface::SysMod::ConcreteLogicalIODevice,
      public Core::DeviceOperationRegistry<LogicalDrive>
{
public:
    LogicalDrive(std::uint16_t logicalDriveNumber, const std::string& devicePath);
    LogicalDrive(const LogicalDrive& other) = default;

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
