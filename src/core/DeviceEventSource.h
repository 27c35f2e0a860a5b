#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"
#include "core/AttributeValue.h"
#include "core/EventSource.h"
#include "core/EventSubscriber.h"

namespace Core
{

class Device;

// A subscriber and what its caller asked the source to keep for it. The
// data is only kept and released.
struct EventSubscription
{
    Common::shared_ptr<EventSubscriber> subscriber;
    Common::shared_ptr<void> data;
};
using EventSubscriptionList = Common::list<EventSubscription>;

// An event source that watches devices.
class DeviceEventSource : public EventSource
{
public:
    // Whether the source can watch the device.
    virtual bool canWatch(Common::shared_ptr<Device> device) = 0;
    // Subscribes to the events of the device; the attributes carry the
    // source's settings.
    virtual void subscribe(AttributeMap& attributes, Common::shared_ptr<Device> device,
                           Common::shared_ptr<EventSubscriber> subscriber, Common::shared_ptr<void> data) = 0;
    virtual void unsubscribe(Common::shared_ptr<Device> device,
                             Common::shared_ptr<EventSubscriber> subscriber) = 0;
};

} // namespace Core
