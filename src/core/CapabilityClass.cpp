/*
 * Builds an argument node by setting its five describing attributes with setAttribute, so each one
 * is stored even when its text is empty.
 */
#include "core/CapabilityClass.h"

#include "core/vocabulary/AttributeNames.h"

namespace Core
{

CapabilityClass::CapabilityClass(const AttributeValue& attributeName, const AttributeValue& instanceType,
                                 const AttributeValue& cardinality, const AttributeValue& action,
                                 const AttributeValue& instanceRange)
    : Capability(ATTR_NAME_CAPABILITY_CLASS)
{
    setAttribute(Attribute(ATTR_NAME_ATTRIBUTE_NAME, attributeName));
    setAttribute(Attribute(ATTR_NAME_INSTANCE_TYPE, instanceType));
    setAttribute(Attribute(ATTR_NAME_CARDINALITY, cardinality));
    setAttribute(Attribute(ATTR_NAME_ACTION, action));
    setAttribute(Attribute(ATTR_NAME_INSTANCE_RANGE, instanceRange));
}

} // namespace Core
