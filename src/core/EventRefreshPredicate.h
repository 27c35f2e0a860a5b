#pragma once

#include "core/Device.h"

namespace Core
{

// The event poller's re-enumeration: discovery and reads everywhere, no
// associations made, write registration left until a device's operations
// are first read.
class EventRefreshPredicate : public Device::ReenumeratePredicate
{
public:
    bool runAssociation(Common::shared_ptr<Device> device, const std::string&) const override
    {
        return answerNo(device);
    }
    bool deferWriteRegistration() const override { return true; }
};

} // namespace Core
