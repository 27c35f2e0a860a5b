/*
 * Hands an association to a subscriber's addAssociation and answers whether the subscriber stored
 * it.
 */
#include "core/DeviceAssociationPublisher.h"

#include "core/DeviceAssociationSubscriber.h"

namespace Core
{

bool DeviceAssociationPublisher::publishAssociation(DeviceAssociationSubscriber& subscriber,
                                                    Common::shared_ptr<DeviceAssociation> association)
{
    return subscriber.addAssociation(association);
}

} // namespace Core
