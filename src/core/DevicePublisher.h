#pragma once

#include "common/SharedPtr.h"

namespace Core
{

class Device;
class DeviceSubscriber;

// Base through which discovery and association operations publish devices.
class DevicePublisher
{
public:
    virtual ~DevicePublisher() = default;

    // Hands the device to the subscriber's addDevice and answers its answer.
    bool publish(DeviceSubscriber& subscriber, Common::shared_ptr<Device> device);
};

} // namespace Core
