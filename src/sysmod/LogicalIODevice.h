#pragma once

#include "sysmod/LogicalIORequest.h"

namespace Interface::SysMod
{

// Block reads and writes of a logical drive.
class LogicalIODevice
{
public:
    virtual bool send(Command::LogicalIORequest& request) = 0;
    virtual ~LogicalIODevice() = default;
};

} // namespace Interface::SysMod
