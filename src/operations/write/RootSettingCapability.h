#pragma once

#include "common/SharedPtr.h"
#include "core/Capability.h"
#include "core/CapabilityPublisher.h"

#include <string>

namespace Operations
{

// Builds the capability trees of the root's setting operations: a class per
// argument taking texts from a closed set, one instance per allowed text.
class RootSettingCapability
{
public:
    RootSettingCapability();

    Common::shared_ptr<Core::Capability> root() const { return m_root; }

    // Adds a class for the argument below the root and answers it; cardinality
    // is an ATTR_VALUE_CARDINALITY_ text.
    Common::shared_ptr<Core::Capability> addArgument(const std::string& argumentName,
                                                     const std::string& cardinality);
    // Adds an allowed value to the class.
    void addValue(const Common::shared_ptr<Core::Capability>& argument, const std::string& value,
                  bool isDefault, bool isCurrent);

private:
    Core::CapabilityPublisher m_publisher;
    Common::shared_ptr<Core::Capability> m_root;
};

} // namespace Operations
