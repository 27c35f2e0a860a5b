#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"
#include "core/DeviceEventSubscriber.h"

namespace Core
{

class Device;

// Tells its subscribers of every device a re-enumeration starts on. The
// library itself subscribes nothing, so the one publisher of the process
// normally has nobody to tell.
class DeviceEventPublisher
{
public:
    // The publisher of the process, told by every re-enumeration.
    static Common::shared_ptr<DeviceEventPublisher> instance();

    // Calls every subscriber's notify, in list order, each with a share of
    // the device.
    void publish(Common::shared_ptr<Device> device);

private:
    Common::list<Common::shared_ptr<DeviceEventSubscriber>> m_subscribers;
};

} // namespace Core
