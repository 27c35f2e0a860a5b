#pragma once

#include "common/SharedPtr.h"

namespace Core
{

class Capability;

// A node that takes child capabilities.
class CapabilitySubscriber
{
public:
    virtual ~CapabilitySubscriber() = default;

    virtual void addCapability(Common::shared_ptr<Capability> child) = 0;
    virtual void removeCapability(Common::shared_ptr<Capability> child) = 0;
};

} // namespace Core
