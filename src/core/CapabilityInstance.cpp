/*
 * Builds a value node that holds the value under ATTR_NAME_CAPABILITY_INSTANCE. The current and
 * default marks are set only when true, so a non-default instance has no default attribute at all.
 */
#include "core/CapabilityInstance.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

namespace Core
{

CapabilityInstance::CapabilityInstance(const AttributeValue& value, const bool& isDefault,
                                       const bool& isCurrent)
    : Capability(ATTR_NAME_CAPABILITY_INSTANCE)
{
    setAttribute(Attribute(ATTR_NAME_CAPABILITY_INSTANCE, value));
    if (isCurrent)
    {
        setAttribute(Attribute(ATTR_NAME_CURRENT_VALUE, ATTR_VALUE_CURRENT_VALUE_TRUE));
    }
    if (isDefault)
    {
        setAttribute(Attribute(ATTR_NAME_DEFAULT_VALUE, ATTR_VALUE_DEFAULT_VALUE_TRUE));
    }
}

} // namespace Core
