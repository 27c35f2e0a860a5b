#pragma once

#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "sysmod/ConcreteSCSIDevice.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A storage adapter that is not an array controller (CSMI, NVMe or plain SCSI adapter), reached through SCSI
// pass- through to its device path. Its identity is its unique id, composed from the first identifying
// attribute it carries.
class HostBusAdapter : public Common::CloneableInherit<Core::DeviceComposite,
                                                       Common::shared_ptr<Core::Device>, HostBusAdapter>,
                       public Interface::SysMod::ConcreteSCSIDevice,
                       public Core::DeviceOperationRegistry<HostBusAdapter>
{
public:
    explicit HostBusAdapter(const std::string& devicePath);
    HostBusAdapter(const HostBusAdapter& other) = default;

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;

private:
    // The first identifying attribute the adapter carries, in a fixed order
    // of preference; ":Fallthru:" when it has none.
    std::string identityText() const;
};

} // namespace Schema
