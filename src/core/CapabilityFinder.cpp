/*
 * Keeps the criteria in an AttributeMap, where inserting a name already present replaces it.
 * findFirst tests each direct child of the root against all the criteria by text.
 */
#include "core/CapabilityFinder.h"

namespace Core
{

CapabilityFinder::CapabilityFinder(Common::shared_ptr<Capability> root) : m_root(root) {}

void CapabilityFinder::addCriterion(const Attribute& criterion)
{
    m_criteria.insert(criterion);
}

Common::shared_ptr<Capability> CapabilityFinder::findFirst() const
{
    // An empty root finds nothing.
    if (!m_root)
    {
        return Common::shared_ptr<Capability>();
    }
    for (auto child = m_root->childrenBegin(); child != m_root->childrenEnd(); ++child)
    {
        bool matches = true;
        for (const Attribute& criterion : m_criteria)
        {
            // A missing attribute fails the criterion.
            if (!(*child)->attributeEquals(criterion.first, criterion.second.toString()))
            {
                matches = false;
                break;
            }
        }
        if (matches)
        {
            return *child;
        }
    }
    return Common::shared_ptr<Capability>();
}

} // namespace Core
