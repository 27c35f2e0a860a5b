/*
 * Keeps an association's device list and a per-device count in step, so that holds answers from
 * the count map while adding and removing update both.
 */
#include "core/DeviceAssociation.h"

#include "common/SameObject.h"

namespace Core
{

DeviceAssociation::DeviceAssociation(const std::string& name) : m_name(name) {}

bool DeviceAssociation::holds(const Common::shared_ptr<Device>& device) const
{
    return m_counts.count(device.get()) != 0;
}

bool DeviceAssociation::addDevice(Common::shared_ptr<Device> device)
{
    ++m_counts[device.get()];
    m_devices.push_back(device);
    return true;
}

DeviceList::iterator DeviceAssociation::removeDevice(Common::shared_ptr<Device> device)
{
    const auto counted = m_counts.find(device.get());
    // An entry is dropped when its count reaches zero, so holds turns false only after the last
    // copy of the device is removed.
    if (counted != m_counts.end() && --counted->second == 0)
    {
        m_counts.erase(counted);
    }
    return Common::eraseSameObject(m_devices, device.get());
}

} // namespace Core
