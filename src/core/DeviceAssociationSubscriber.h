#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"

namespace Core
{

class DeviceAssociation;

// The named associations of a device.
using AssociationList = Common::list<Common::shared_ptr<DeviceAssociation>>;

// An object that takes the associations published to it: a device.
class DeviceAssociationSubscriber
{
public:
    virtual ~DeviceAssociationSubscriber() = default;

    // Replaces an association of the same name; true when the new one was
    // stored (one without devices is not).
    virtual bool addAssociation(Common::shared_ptr<DeviceAssociation> association) = 0;
    // Removes that very association; answers the position after it.
    virtual AssociationList::iterator
    removeAssociation(Common::shared_ptr<DeviceAssociation> association) = 0;
};

} // namespace Core
