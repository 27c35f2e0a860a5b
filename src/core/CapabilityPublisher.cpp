/*
 * Attaching goes through the subscriber's addCapability, so a class rewrites an instance attached
 * to it.
 */
#include "core/CapabilityPublisher.h"

#include "core/CapabilitySubscriber.h"

namespace Core
{

void CapabilityPublisher::publishCapability(CapabilitySubscriber& subscriber,
                                            Common::shared_ptr<Capability> child)
{
    subscriber.addCapability(child);
}

} // namespace Core
