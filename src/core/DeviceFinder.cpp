/*
 * Walks the device tree from a start device and tests each visited device against attribute
 * criteria and required operations. find collects every match through search and searchFrom, which
 * a subclass may override. findFirst uses the private firstFrom, which returns at the first match.
 * Both refuse null or non-present devices and go no further past them.
 */
#include "core/DeviceFinder.h"

#include "core/Device.h"

namespace Core
{

using Common::shared_ptr;

DeviceFinder::DeviceFinder(shared_ptr<Device> start) : m_start(start) {}

void DeviceFinder::addCriterion(const Common::pair<std::string, AttributeValue>& criterion)
{
    addCriterion(criterion.first, criterion.second);
}

void DeviceFinder::addCriterion(const std::string& name, const AttributeValue& value)
{
    // Assigning through the map replaces any criterion that has the same name.
    m_criteria[name] = value;
}

void DeviceFinder::addOperation(const std::string& name)
{
    m_operations.push_back(name);
}

void DeviceFinder::find(DeviceList& result, int mode)
{
    search(m_start, result, mode);
}

shared_ptr<Device> DeviceFinder::findFirst(int mode)
{
    return firstFrom(m_start, mode);
}

bool DeviceFinder::matches(shared_ptr<Device> device)
{
    for (const auto& criterion : m_criteria)
    {
        // Criteria are compared as text, so only the value's toString form matters.
        if (!device->attributeEquals(criterion.first, criterion.second.toString()))
        {
            return false;
        }
    }
    for (const std::string& name : m_operations)
    {
        if (!device->hasOperation(name))
        {
            return false;
        }
    }
    return true;
}

void DeviceFinder::search(shared_ptr<Device> device, DeviceList& result, int mode)
{
    // A null device or one that is not present ends this branch of the walk.
    if (device && device->IsPresent())
    {
        searchFrom(device, result, mode);
    }
}

void DeviceFinder::searchFrom(shared_ptr<Device> device, DeviceList& result, int mode)
{
    if (matches(device))
    {
        result.push_back(device);
    }
    if (mode == MODE_UP)
    {
        if (device->HasParent())
        {
            // The recursion goes through the virtual search, so an override sees every step
            // upwards.
            search(device->GetParent(), result, MODE_UP);
        }
    }
    else if (mode == MODE_DOWN)
    {
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        {
            // Each child is searched in child-list order, and each one passes through search's
            // presence test.
            search(*it, result, MODE_DOWN);
        }
    }
}

shared_ptr<Device> DeviceFinder::firstFrom(shared_ptr<Device> device, int mode)
{
    if (!device || !device->IsPresent())
    {
        return shared_ptr<Device>();
    }
    if (matches(device))
    {
        return device;
    }
    if (mode == MODE_UP)
    {
        // A device without a parent ends the upward walk with no match.
        return device->HasParent() ? firstFrom(device->GetParent(), MODE_UP) : shared_ptr<Device>();
    }
    if (mode == MODE_DOWN)
    {
        for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
        {
            // The first match depth first wins, and the later siblings are not visited.
            shared_ptr<Device> found = firstFrom(*it, MODE_DOWN);
            if (found)
            {
                return found;
            }
        }
    }
    return shared_ptr<Device>();
}

} // namespace Core
