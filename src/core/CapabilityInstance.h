#pragma once

#include "core/Capability.h"

namespace Core
{

// One allowed value of an argument, named ATTR_NAME_CAPABILITY_INSTANCE. It
// holds the value as ATTR_NAME_CAPABILITY_INSTANCE until it is attached to
// its class, and ATTR_NAME_DEFAULT_VALUE / ATTR_NAME_CURRENT_VALUE when it is
// the default or the current value.
class CapabilityInstance : public Capability
{
public:
    CapabilityInstance(const AttributeValue& value, const bool& isDefault, const bool& isCurrent);
};

} // namespace Core
