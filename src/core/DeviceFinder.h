#pragma once

#include "common/List.h"
#include "common/Map.h"
#include "common/Pair.h"
#include "common/SharedPtr.h"
#include "core/AttributeValue.h"
#include "core/DeviceSubscriber.h"

#include <string>

namespace Core
{

class Device;

// Finds devices by what they carry: starting at one device it walks up
// through the parents or down through every descendant and keeps the devices
// that meet all criteria (attribute texts and offered operations). A device
// marked deleted is neither tested nor walked through, so it hides its
// subtree below and everything above it.
//
// The finder takes no lock of its own: for a consistent walk the caller holds
// the tree lock (or runs inside a re-enumeration or an operation).
class DeviceFinder
{
public:
    enum Mode : int
    {
        // The start device, then its parent, its parent's parent and so on.
        MODE_UP = 1,
        // The start device, then every descendant depth first, each device
        // before its children, children in child-list order.
        MODE_DOWN = 2,
        // Any other mode tests the start device alone.
    };

    explicit DeviceFinder(Common::shared_ptr<Device> start);
    virtual ~DeviceFinder() = default;

    // Requires an attribute of that name whose text equals the value's text;
    // a second criterion of the same name replaces the first.
    void addCriterion(const Common::pair<std::string, AttributeValue>& criterion);
    void addCriterion(const std::string& name, const AttributeValue& value);
    // Requires the device to offer an operation of that name.
    void addOperation(const std::string& name);

    // Appends every match, in walk order, to the list (which is not cleared).
    void find(DeviceList& result, int mode);
    // The first match in walk order; an empty pointer when there is none.
    // Deleted devices stop the walk here for every kind of finder.
    Common::shared_ptr<Device> findFirst(int mode);

    bool matches(Common::shared_ptr<Device> device);

protected:
    virtual void search(Common::shared_ptr<Device> device, DeviceList& result, int mode);

    // The walk from the device on without the test whether it is present.
    void searchFrom(Common::shared_ptr<Device> device, DeviceList& result, int mode);

private:
    Common::shared_ptr<Device> firstFrom(Common::shared_ptr<Device> device, int mode);

    Common::shared_ptr<Device> m_start;
    Common::map<std::string, AttributeValue> m_criteria;
    Common::list<std::string> m_operations;
};

} // namespace Core
