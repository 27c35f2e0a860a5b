#pragma once

#include "sysmod/ATADevice.h"

#include <string>

namespace Interface::SysMod
{

// The ATA transport of one device, bound to its device path. Timed like every transport: with the command
// timing switch on, a timing line follows each send.
class ConcreteATADevice : public ATADevice
{
public:
    explicit ConcreteATADevice(std::string devicePath);

    bool send(Command::ATARequest& request) override;

    const std::string& devicePath() const { return m_devicePath; }

private:
    std::string m_devicePath;
};

} // namespace Interface::SysMod
