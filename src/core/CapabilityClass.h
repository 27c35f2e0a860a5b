#pragma once

#include "core/Capability.h"

namespace Core
{

// One argument of an operation, named ATTR_NAME_CAPABILITY_CLASS: its
// attribute name, value type (ATTR_VALUE_INSTANCE_TYPE_...), cardinality
// (ATTR_VALUE_CARDINALITY_...), action (ATTR_VALUE_ACTION_...) and whether
// only the listed instances are allowed (ATTR_VALUE_INSTANCE_RANGE_...). Its
// children are the instances of the allowed values.
class CapabilityClass : public Capability
{
public:
    CapabilityClass(const AttributeValue& attributeName, const AttributeValue& instanceType,
                    const AttributeValue& cardinality, const AttributeValue& action,
                    const AttributeValue& instanceRange);
};

} // namespace Core
