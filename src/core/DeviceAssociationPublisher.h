#pragma once

#include "common/SharedPtr.h"

namespace Core
{

class DeviceAssociation;
class DeviceAssociationSubscriber;

// Base through which association operations hand associations to devices.
class DeviceAssociationPublisher
{
public:
    virtual ~DeviceAssociationPublisher() = default;

    // Hands the association to the subscriber's addAssociation and answers
    // its answer.
    bool publishAssociation(DeviceAssociationSubscriber& subscriber,
                            Common::shared_ptr<DeviceAssociation> association);
};

} // namespace Core
