#pragma once

#include "common/CloneableInherit.h"
#include "core/DeviceComposite.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema
{

// A volume that an array controller reports as belonging to an external controller. Nothing is sent to it;
// its identity is the volume's own identifier, whoever reports it.
class RemoteVolume
    : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, RemoteVolume>,
      public Core::DeviceOperationRegistry<RemoteVolume>
{
public:
    RemoteVolume();
    RemoteVolume(const RemoteVolume& other) = default;

    bool IsSameDevice(const Core::Device& other) const override;
    std::string BuildUniqueId() const override;
    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
