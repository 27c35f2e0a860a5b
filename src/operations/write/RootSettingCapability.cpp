/*
 * Assembles a capability tree under one root: each argument is a class and each allowed value is
 * an instance below it. Both adders publish through the same publisher. addArgument must therefore
 * come before addValue, because a value needs the class that addArgument returns.
 */
#include "operations/write/RootSettingCapability.h"

#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/vocabulary/AttributeValues.h"

namespace Operations
{

// The root is a plain Capability. Callers read it back through root() once all arguments and
// values are added.
RootSettingCapability::RootSettingCapability() : m_root(new Core::Capability()) {}

Common::shared_ptr<Core::Capability> RootSettingCapability::addArgument(const std::string& argumentName,
                                                                        const std::string& cardinality)
{
    // Every argument gets the same kind of class: string values, an absolute action and a closed
    // range, so only the listed values are valid.
    Common::shared_ptr<Core::Capability> argument(
        new Core::CapabilityClass(argumentName, ATTR_VALUE_INSTANCE_TYPE_STRING, cardinality,
                                  ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_CLOSED));
    // The class is returned as well as attached, so the caller can hang values on it.
    m_publisher.publishCapability(*m_root, argument);
    return argument;
}

void RootSettingCapability::addValue(const Common::shared_ptr<Core::Capability>& argument,
                                     const std::string& value, bool isDefault, bool isCurrent)
{
    // Each call adds one more instance, and nothing here checks for a value added twice.
    m_publisher.publishCapability(*argument, Common::shared_ptr<Core::Capability>(
                                                 new Core::CapabilityInstance(value, isDefault, isCurrent)));
}

} // namespace Operations
