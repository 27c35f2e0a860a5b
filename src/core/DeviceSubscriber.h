#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"

namespace Core
{

class Device;

// The children of a device, and other lists of devices.
using DeviceList = Common::list<Common::shared_ptr<Device>>;

// An object that takes devices published to it: a parent device taking the
// children a discovery found, or an association taking its members.
class DeviceSubscriber
{
public:
    virtual ~DeviceSubscriber() = default;

    // True only when the device was attached as a new member.
    virtual bool addDevice(Common::shared_ptr<Device> device) = 0;
    // Detaches a member; answers the position after it.
    virtual DeviceList::iterator removeDevice(Common::shared_ptr<Device> device) = 0;
};

} // namespace Core
