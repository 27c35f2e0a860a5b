#pragma once

#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteATADevice.h"
#include "sysmod/ConcreteCSMIDevice.h"
#include "sysmod/ConcreteNVMEDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A drive that no array controller numbers: one behind a host bus adapter, a CSMI adapter or an NVMe adapter,
// reached through its own device paths. Its identity is an identifier text that discovery sets, the same
// wherever the drive is found.
class NonOstrelArrayPhysicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>,
                                      NonOstrelArrayPhysicalDrive>,
      public Interface::SysMod::ConcreteSCSIDevice,
      public Interface::SysMod::ConcreteATADevice,
      public Interface::SysMod::ConcreteCSMIDevice,
      public Interface::SysMod::ConcreteNVMEDevice,
      public Core::DeviceOperationRegistry<NonOstrelArrayPhysicalDrive>
{
public:
    NonOstrelArrayPhysicalDrive(const std::string& devicePath, const std::string& nvmeDevicePath);
    NonOstrelArrayPhysicalDrive(const NonOstrelArrayPhysicalDrive& other) = default;

    void SetIdentifier(const std::string& identifier) { m_identifier = identifier; }
    std::string GetIdentifier() const { return m_identifier; }

    bool IsSameDevice(const Core::Device& other) const override;
    void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    std::string m_identifier;
};

} // namespace Schema
