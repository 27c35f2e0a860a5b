#pragma once

#include "commands/BMICForwardDevice.h"
#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteCSMIDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A storage enclosure processor: the SES device of an enclosure that answers enclosure commands and whose
// firmware is updated. SCSI and CSMI go through its own device path, controller commands to the controller
// above it. SEPs of one controller are told apart by their device index, or by their CSMI address when found
// through a CSMI adapter.
class SEP : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, SEP>,
            public BMICForwardDevice,
            public Interface::SysMod::ConcreteSCSIDevice,
            public Interface::SysMod::ConcreteCSMIDevice,
            public Core::DeviceOperationRegistry<SEP>
{
public:
    SEP(const std::string& devicePath, bool useAddressKey, const std::string& addressKey);
    SEP(const SEP& other) = default;

    // Field 19 of the device path, read each time.
    std::uint16_t GetDeviceIndex() const;

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    bool m_useAddressKey;
    std::string m_addressKey;
};

} // namespace Schema
