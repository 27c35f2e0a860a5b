#pragma once

#include "core/Device.h"

#include <unordered_map>

namespace Core
{

// A device that owns children, in insertion order unless a class's AddChild
// places them elsewhere: the base of every device class.
class DeviceComposite : public Device
{
public:
    DeviceComposite() = default;
    // Copies the Device part; the copy has no children.
    DeviceComposite(const DeviceComposite& other);
    // Removes the associations of the whole subtree, then releases the
    // children; a child that lives on has no parent any more.
    ~DeviceComposite() override;

    DeviceList::iterator ChildrenBegin() override;
    DeviceList::iterator ChildrenEnd() override;
    // Appends the child; true.
    bool AddChild(Common::shared_ptr<Device> child) override;
    // Erases the child's entry and answers the position after it; a device
    // that is no child leaves the list as it is (the end).
    DeviceList::iterator RemoveChild(Common::shared_ptr<Device> child) override;
    // Found without a walk of the list.
    Common::shared_ptr<Device> ChildPointer(const Device& child) override;

private:
    DeviceList m_children;
    // The first entry of each child in the list.
    std::unordered_map<const Device*, DeviceList::iterator> m_firstEntries;
};

} // namespace Core
