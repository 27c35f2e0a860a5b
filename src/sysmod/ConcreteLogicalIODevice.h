#pragma once

#include "sysmod/LogicalIODevice.h"

#include <string>

namespace Interface::SysMod
{

// Block reads and writes of one logical drive, bound to its device path; true only when the transfer
// succeeded with low-level error 0. Timed like every transport: with the command timing switch on, a timing
// line follows each send.
class ConcreteLogicalIODevice : public LogicalIODevice
{
public:
    explicit ConcreteLogicalIODevice(std::string devicePath);

    bool send(Command::LogicalIORequest& request) override;

    const std::string& devicePath() const { return m_devicePath; }

private:
    std::string m_devicePath;
};

} // namespace Interface::SysMod
