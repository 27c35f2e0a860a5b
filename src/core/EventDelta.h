#pragma once

#include "common/SharedPtr.h"
#include "core/AttributeValue.h"

#include <string>

namespace Core
{

class Device;
class EventSubscriber;

// Compares two states of a device tree and tells a subscriber every
// difference, one event per device that appeared or disappeared and one per
// attribute that changed. Events come in depth-first order, each device
// before its children; a device that appeared or disappeared is followed by
// its whole subtree.
//
// An event is an attribute map of texts that are not empty: for a new or
// deleted device a copy of the device's attributes, then
// ATTR_NAME_EVENT_TIME_STAMP (local time, "YYYY:MM:DD:hh:mm:ss"),
// ATTR_NAME_TYPE, ATTR_NAME_EVENT_QUALIFIER (ATTR_VALUE_EVENT_QUALIFIER_
// NEW_DEVICE, _DELETED_DEVICE or _CHANGED_DEVICE) and ATTR_NAME_UNIQUE_ID of
// the device; a changed event adds ATTR_NAME_ATTR_NAME, ATTR_NAME_OLD_VALUE
// (absent for a new attribute) and ATTR_NAME_NEW_VALUE (absent for a removed
// or emptied one).
class EventDelta
{
public:
    virtual ~EventDelta() = default;

    // Walks both subtrees in step. Either device may be empty. Two devices
    // that are the same device compare their attributes; a device on one
    // side only is reported. Then each child of before is paired with the
    // first child of after that it is the same device as, and the pairs are
    // compared; children of after left over are new.
    void compare(EventSubscriber& subscriber, Common::shared_ptr<Device> before,
                 Common::shared_ptr<Device> after);
    // One changed event per attribute removed, changed (in held type or
    // value) or added, in name order: first those of before, then the new
    // ones of after.
    void compareAttributes(EventSubscriber& subscriber, Common::shared_ptr<Device> before,
                           Common::shared_ptr<Device> after);
    // A new-device event when only after exists, a deleted-device event when
    // only before exists.
    void reportPresence(EventSubscriber& subscriber, Common::shared_ptr<Device> before,
                        Common::shared_ptr<Device> after);
    // Builds the event of the device and hands it to the subscriber. An empty
    // attribute name makes a new or deleted event.
    void publishEvent(EventSubscriber& subscriber, Common::shared_ptr<Device> device,
                      const std::string& qualifier, const std::string& attributeName,
                      const AttributeValue& oldValue, const AttributeValue& newValue);
};

} // namespace Core
