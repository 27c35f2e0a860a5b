#pragma once

#include "sysmod/ATARequest.h"

namespace Interface::SysMod
{

// The transport of ATA commands of one device.
class ATADevice
{
public:
    virtual bool send(Command::ATARequest& request) = 0;
    virtual ~ATADevice() = default;
};

} // namespace Interface::SysMod
