#pragma once

#include "sysmod/CSMIDevice.h"

#include <cstdint>
#include <span>
#include <string>

namespace Interface::SysMod
{

// The CSMI transport of one device, bound to its device path. Timed like every transport: with the command
// timing switch on, a timing line follows each send.
class ConcreteCSMIDevice : public CSMIDevice
{
public:
    explicit ConcreteCSMIDevice(std::string devicePath);

    bool send(std::span<const std::uint8_t> request) override;

    const std::string& devicePath() const { return m_devicePath; }

private:
    std::string m_devicePath;
};

} // namespace Interface::SysMod
