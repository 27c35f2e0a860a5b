/*
 * Computes the differences between two snapshots of a device tree and reports each one to a
 * subscriber as an event. compare recurses over both trees in step, pairing children with
 * findSameDevice. For matched pairs it calls compareAttributes, and for one-sided devices it calls
 * reportPresence. Both end in publishEvent, which builds the event's attribute map and calls
 * notify. Attribute maps are copied out under each device's tree lock, so the comparison works on
 * copies rather than on the devices.
 */
#include "core/EventDelta.h"

#include "common/Time.h"
#include "core/Device.h"
#include "core/EventSubscriber.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

namespace Core
{

using Common::shared_ptr;

namespace
{

// A copy of the device's attributes, taken under its tree lock.
AttributeMap attributesOf(const Device& device)
{
    // The lock covers only the copy; the returned map no longer depends on the device.
    Device::TreeLock lock(device);
    AttributeMap attributes;
    for (auto it = device.attributesBegin(); it != device.attributesEnd(); ++it)
    {
        attributes[it->first] = it->second;
    }
    return attributes;
}

} // namespace

void EventDelta::compare(EventSubscriber& subscriber, shared_ptr<Device> before, shared_ptr<Device> after)
{
    // Both trees stay locked for the whole walk, taken in the one order every
    // caller uses.
    const Device::TreeLockPair lock(before.get(), after.get());
    if (before && after)
    {
        // Two devices that are not the same device produce no event for themselves, but their
        // children are still paired and compared below.
        if (before->IsSameDevice(*after))
        {
            compareAttributes(subscriber, before, after);
        }
    }
    else if (before || after)
    {
        reportPresence(subscriber, before, after);
    }

    // Starts as every child of after. Each child that pairs with a child of before is erased, so
    // what is left at the end has no earlier counterpart and is new.
    DeviceList unpaired;
    if (after)
    {
        Device::TreeLock lock(*after);
        for (auto it = after->ChildrenBegin(); it != after->ChildrenEnd(); ++it)
        {
            unpaired.push_back(*it);
        }
    }
    if (before)
    {
        Device::TreeLock lock(*before);
        for (auto it = before->ChildrenBegin(); it != before->ChildrenEnd(); ++it)
        {
            shared_ptr<Device> partner;
            // Only the first match pairs: if after holds two children that are both the same
            // device as one child of before, the first pairs and the second is left over and
            // reported new.
            const auto found = findSameDevice(unpaired.begin(), unpaired.end(), *it);
            if (found != unpaired.end())
            {
                partner = *found;
                unpaired.erase(found);
            }
            // A child of before with no partner recurses with an empty after, which reports it
            // deleted and then each of its descendants in turn.
            compare(subscriber, *it, partner);
        }
    }
    for (const shared_ptr<Device>& child : unpaired)
    {
        compare(subscriber, shared_ptr<Device>(), child);
    }
}

void EventDelta::compareAttributes(EventSubscriber& subscriber, shared_ptr<Device> before,
                                   shared_ptr<Device> after)
{
    // Each name that before also has is erased from remaining, so what is left afterwards are the
    // attributes only after has.
    AttributeMap remaining = attributesOf(*after);
    const AttributeMap earlier = attributesOf(*before);

    for (const auto& attribute : earlier)
    {
        const auto found = remaining.find(attribute.first);
        if (found == remaining.end())
        {
            // An attribute that only before has is reported against the before device, with an
            // empty new value.
            publishEvent(subscriber, before, ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, attribute.first,
                         attribute.second, AttributeValue());
            continue;
        }
        // Equal values produce no event, but they are still erased below, so they are not reported
        // again as added.
        if (!(attribute.second.any() == found->second.any()))
        {
            publishEvent(subscriber, before, ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, attribute.first,
                         attribute.second, found->second);
        }
        remaining.erase(attribute.first);
    }
    for (const auto& attribute : remaining)
    {
        // Reported against after, since before has no device attribute of this name.
        publishEvent(subscriber, after, ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE, attribute.first,
                     AttributeValue(), attribute.second);
    }
}

void EventDelta::reportPresence(EventSubscriber& subscriber, shared_ptr<Device> before,
                                shared_ptr<Device> after)
{
    if (after && !before)
    {
        publishEvent(subscriber, after, ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE, std::string(),
                     AttributeValue(), AttributeValue());
    }
    else if (before && !after)
    {
        publishEvent(subscriber, before, ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE, std::string(),
                     AttributeValue(), AttributeValue());
    }
}

void EventDelta::publishEvent(EventSubscriber& subscriber, shared_ptr<Device> device,
                              const std::string& qualifier, const std::string& attributeName,
                              const AttributeValue& oldValue, const AttributeValue& newValue)
{
    AttributeSource event;
    {
        Device::TreeLock lock(*device);
        // An empty name marks a new or deleted device, whose event carries a full copy of the
        // device's attributes. A changed event carries only the identifying attributes added
        // below.
        if (attributeName.empty())
        {
            for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
            {
                event.addAttribute(*it);
            }
        }
        event.addAttribute(Attribute(ATTR_NAME_EVENT_TIME_STAMP, Common::time().toString()));
        event.addAttribute(Attribute(ATTR_NAME_TYPE, device->getAttributeString(ATTR_NAME_TYPE)));
        event.addAttribute(Attribute(ATTR_NAME_EVENT_QUALIFIER, qualifier));
        event.addAttribute(Attribute(ATTR_NAME_UNIQUE_ID, device->getAttributeString(ATTR_NAME_UNIQUE_ID)));
    }
    // These come from the arguments, not the device, so they are added after the lock is released.
    event.addAttribute(Attribute(ATTR_NAME_ATTR_NAME, attributeName));
    event.addAttribute(Attribute(ATTR_NAME_OLD_VALUE, oldValue));
    event.addAttribute(Attribute(ATTR_NAME_NEW_VALUE, newValue));
    subscriber.notify(event);
}

} // namespace Core
