/*
 * Keeps one publisher for the whole process, made on the first call to instance, and passes each
 * device to every subscriber in list order.
 */
#include "core/DeviceEventPublisher.h"

namespace Core
{

Common::shared_ptr<DeviceEventPublisher> DeviceEventPublisher::instance()
{
    // A function-local static is initialised once, even when several threads call at the same
    // time.
    static const Common::shared_ptr<DeviceEventPublisher> publisher(new DeviceEventPublisher());
    return publisher;
}

void DeviceEventPublisher::publish(Common::shared_ptr<Device> device)
{
    for (const Common::shared_ptr<DeviceEventSubscriber>& subscriber : m_subscribers)
    {
        subscriber->notify(device);
    }
}

} // namespace Core
