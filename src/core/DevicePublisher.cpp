/*
 * Defined apart from the header, which only forward-declares the subscriber it calls.
 */
#include "core/DevicePublisher.h"

#include "core/DeviceSubscriber.h"

namespace Core
{

bool DevicePublisher::publish(DeviceSubscriber& subscriber, Common::shared_ptr<Device> device)
{
    return subscriber.addDevice(device);
}

} // namespace Core
