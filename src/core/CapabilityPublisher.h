#pragma once

#include "common/SharedPtr.h"

namespace Core
{

class Capability;
class CapabilitySubscriber;

// Base of the operations that build capability trees.
class CapabilityPublisher
{
public:
    virtual ~CapabilityPublisher() = default;

    // Attaches the child below the subscriber (a class to the root, an
    // instance to its class).
    void publishCapability(CapabilitySubscriber& subscriber, Common::shared_ptr<Capability> child);
};

} // namespace Core
