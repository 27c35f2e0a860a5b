/*
 * Adds and removes a capability node's children, and rewrites an instance attached to a class so
 * that its value sits under the class's argument name.
 */
#include "core/Capability.h"

#include "core/vocabulary/AttributeNames.h"

namespace Core
{

Capability::Capability() : m_name(ATTR_NAME_CAPABILITY) {}

Capability::Capability(const std::string& name) : m_name(name) {}

void Capability::addCapability(Common::shared_ptr<Capability> child)
{
    // Example: the class's argument name is "Mode" and the instance's value is "Fast". The child
    // gets Mode=Fast and loses its instance attribute, and any earlier child whose Mode text is
    // "Fast" is dropped before the new one is appended.
    if (m_name == ATTR_NAME_CAPABILITY_CLASS && child->m_name == ATTR_NAME_CAPABILITY_INSTANCE)
    {
        const std::string argumentName = getAttributeString(ATTR_NAME_ATTRIBUTE_NAME);
        const std::string value = child->getAttributeString(ATTR_NAME_CAPABILITY_INSTANCE);
        child->setAttribute(Attribute(argumentName, value));
        child->removeAttribute(ATTR_NAME_CAPABILITY_INSTANCE);

        for (auto it = m_children.begin(); it != m_children.end();)
        {
            if ((*it)->getAttributeString(argumentName) == value)
            {
                it = m_children.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    m_children.push_back(child);
}

void Capability::removeCapability(Common::shared_ptr<Capability> child)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
    {
        if (it->get() == child.get())
        {
            m_children.erase(it);
            return;
        }
    }
}

} // namespace Core
