#include "core/DeviceComposite.h"

#include "common/SameObject.h"

namespace Core
{

DeviceComposite::DeviceComposite(const DeviceComposite& other) : Device(other) {}

DeviceComposite::~DeviceComposite()
{
    Common::list<OperationReturn> results;
    ClearAssociations(results, true);
    TreeLock lock(*this);
    for (const Common::shared_ptr<Device>& child : m_children)
    {
        if (child->m_parent == this)
        {
            child->m_parent = nullptr;
        }
    }
    m_children.clear();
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
    return true;
}

DeviceList::iterator DeviceComposite::RemoveChild(Common::shared_ptr<Device> child)
{
    return Common::eraseSameObject(m_children, child.get());
}

} // namespace Core
