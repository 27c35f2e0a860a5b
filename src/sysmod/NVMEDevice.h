#pragma once

#include "sysmod/NVMERequest.h"

namespace Interface::SysMod
{

// The transport of NVMe commands of one device.
class NVMEDevice
{
public:
    virtual bool send(Command::NVMERequest& request) = 0;
    virtual ~NVMEDevice() = default;
};

} // namespace Interface::SysMod
