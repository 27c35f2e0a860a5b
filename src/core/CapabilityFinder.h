#pragma once

#include "common/SharedPtr.h"
#include "core/AttributeSubscriber.h"
#include "core/AttributeValue.h"
#include "core/Capability.h"

namespace Core
{

// Finds a direct child of a capability root by attribute values, as the
// class of one argument: ("ATTR_NAME_ATTRIBUTE_NAME", the argument's name).
class CapabilityFinder
{
public:
    explicit CapabilityFinder(Common::shared_ptr<Capability> root);

    // Requires an attribute of that name whose text equals the value's;
    // replaces an earlier criterion of the same name.
    void addCriterion(const Attribute& criterion);

    // The first direct child of the root that meets every criterion (with no
    // criteria, the first child); empty when none does. Grandchildren are
    // never looked at.
    Common::shared_ptr<Capability> findFirst() const;

private:
    Common::shared_ptr<Capability> m_root;
    AttributeMap m_criteria;
};

} // namespace Core
