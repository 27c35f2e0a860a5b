#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"

#include <string>

namespace Operations
{

// Switches the command read cache: on the root the whole cache and the caching flag controllers get when
// they first enter it; on an array controller that controller's caching, and the emptying of its cached
// replies.
class WriteCacheSettings : public Core::DeviceOperation, public Core::CapabilityPublisher
{
public:
    WriteCacheSettings();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
