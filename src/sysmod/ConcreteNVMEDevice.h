#pragma once

#include "sysmod/NVMEDevice.h"

#include <string>

namespace Interface::SysMod
{

// The NVMe transport of one device, bound to its device path. Timed like every transport: with the command
// timing switch on, a timing line follows each send.
class ConcreteNVMEDevice : public NVMEDevice
{
public:
    explicit ConcreteNVMEDevice(std::string devicePath);

    bool send(Command::NVMERequest& request) override;

    const std::string& devicePath() const { return m_devicePath; }

private:
    std::string m_devicePath;
};

} // namespace Interface::SysMod
