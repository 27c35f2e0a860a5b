#pragma once

#include "common/SharedPtr.h"

namespace Core
{

class Device;

// Hands out the root of the process's device tree. Make one wherever the
// root is needed.
class DeviceFactory
{
public:
    // The root, a Schema::ModRoot. The first call makes it and refreshes it
    // (the results are dropped); every later call answers the same root and
    // refreshes nothing. The first call is made on one thread before others
    // use the library.
    virtual Common::shared_ptr<Device> create();
    virtual ~DeviceFactory() = default;
};

} // namespace Core
