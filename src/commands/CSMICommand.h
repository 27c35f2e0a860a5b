#pragma once

#include "sysmod/CSMIDevice.h"

// Base of the commands sent through a CSMI transport.
class CSMICommand
{
public:
    virtual ~CSMICommand() = default;
    virtual bool send(Interface::SysMod::CSMIDevice& device) = 0;
};
