#pragma once

#include "common/SharedPtr.h"

namespace Core
{

class Device;

// Whoever wants to hear of a device about to be re-enumerated.
class DeviceEventSubscriber
{
public:
    virtual ~DeviceEventSubscriber() = default;

    virtual void notify(Common::shared_ptr<Device> device) = 0;
};

} // namespace Core
