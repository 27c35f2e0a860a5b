#include "core/DeviceAssociation.h"

#include "common/SameObject.h"

namespace Core
{

DeviceAssociation::DeviceAssociation(const std::string& name) : m_name(name) {}

bool DeviceAssociation::holds(const Common::shared_ptr<Device>& device) const
{
    return Common::holdsSameObject(m_devices, device.get());
}

bool DeviceAssociation::addDevice(Common::shared_ptr<Device> device)
{
    m_devices.push_back(device);
    return true;
}

DeviceList::iterator DeviceAssociation::removeDevice(Common::shared_ptr<Device> device)
{
    return Common::eraseSameObject(m_devices, device.get());
}

} // namespace Core
