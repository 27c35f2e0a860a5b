/*
 * Keeps a device's children in a list, together with a map from each child to its first entry, so
 * lookup and removal need no scan. AddChild appends the child and records its entry. RemoveChild
 * erases the first entry and moves the map entry on to the child's next occurrence.
 */
#include "core/DeviceComposite.h"

#include <iterator>

namespace Core
{

DeviceComposite::DeviceComposite(const DeviceComposite& other) : Device(other) {}

DeviceComposite::~DeviceComposite()
{
    Common::list<OperationReturn> results;
    // The associations are cleared while the children are still attached, so the whole subtree can
    // be reached.
    ClearAssociations(results, true);
    TreeLock lock(*this);
    for (const Common::shared_ptr<Device>& child : m_children)
    {
        // Only children that still point here are detached; a child that was moved to another
        // parent keeps that parent.
        if (child->m_parent == this)
        {
            child->m_parent = nullptr;
        }
    }
    m_children.clear();
    m_firstEntries.clear();
}

DeviceList::iterator DeviceComposite::ChildrenBegin()
{
    return m_children.begin();
}

DeviceList::iterator DeviceComposite::ChildrenEnd()
{
    return m_children.end();
}

bool DeviceComposite::AddChild(Common::shared_ptr<Device> child)
{
    m_children.push_back(child);
    // emplace never replaces, so adding a child a second time leaves the map at its first entry.
    m_firstEntries.emplace(child.get(), std::prev(m_children.end()));
    return true;
}

DeviceList::iterator DeviceComposite::RemoveChild(Common::shared_ptr<Device> child)
{
    const auto first = m_firstEntries.find(child.get());
    if (first == m_firstEntries.end())
    {
        return m_children.end();
    }
    // For example, with the list [A, B, A], removing A erases the front entry; the scan from B
    // then finds the second A and records it.
    const DeviceList::iterator next = m_children.erase(first->second);
    m_firstEntries.erase(first);
    // A child listed twice is found at its next entry from now on.
    for (auto it = next; it != m_children.end(); ++it)
    {
        if (it->get() == child.get())
        {
            m_firstEntries.emplace(child.get(), it);
            break;
        }
    }
    return next;
}

Common::shared_ptr<Device> DeviceComposite::ChildPointer(const Device& child)
{
    TreeLock lock(*this);
    const auto first = m_firstEntries.find(&child);
    return first == m_firstEntries.end() ? Common::shared_ptr<Device>() : *first->second;
}

} // namespace Core
