#pragma once

#include "core/DeviceSubscriber.h"

#include <string>
#include <unordered_map>

namespace Core
{

// A named set of devices attached to one device, such as the data drives of
// an array. Association operations fill it by publishing devices to it; it
// keeps each device alive while it lists it.
class DeviceAssociation : public DeviceSubscriber
{
public:
    // An ASSOCIATION_ name; no devices.
    explicit DeviceAssociation(const std::string& name);
    ~DeviceAssociation() override = default;

    std::string getName() const { return m_name; }

    DeviceList::const_iterator devicesBegin() const { return m_devices.begin(); }
    DeviceList::const_iterator devicesEnd() const { return m_devices.end(); }
    // Whether it lists that very device object.
    bool holds(const Common::shared_ptr<Device>& device) const;

    // Appends the device, also when it is listed already; true.
    bool addDevice(Common::shared_ptr<Device> device) override;
    // Removes the first entry of that very device object; answers the
    // position after it (the end, and no change, when there is none).
    DeviceList::iterator removeDevice(Common::shared_ptr<Device> device) override;

private:
    std::string m_name;
    DeviceList m_devices;
    // How often each device is in the list, so that holds need not walk it.
    std::unordered_map<const Device*, int> m_counts;
};

} // namespace Core
