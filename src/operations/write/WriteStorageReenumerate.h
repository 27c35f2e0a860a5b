#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"

#include <string>

namespace Operations
{

// Refreshes the device tree below an array controller on a client's request, in the depth
// ATTR_NAME_REENUMERATE_TYPE names: the whole subtree (default), the logical side only (arrays and logical
// drives found again, the physical topology kept), or the physical side (the controller read again and
// its storage enclosures found and re-enumerated again).
class WriteStorageReenumerate : public Core::DeviceOperation, public Core::CapabilityPublisher
{
public:
    WriteStorageReenumerate();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Finds the device's storage enclosures again (when it offers their
    // discovery) and re-enumerates each; true when the discovery and every
    // re-enumeration succeeded.
    static bool rediscoverStorageEnclosures(Core::Device& device);
};

} // namespace Operations
