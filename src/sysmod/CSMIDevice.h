#pragma once

#include <cstdint>
#include <span>

namespace Interface::SysMod
{

// The transport of CSMI commands of one device. A request is a small block
// whose first byte is the state: non-zero pauses background activity, zero
// resumes it.
class CSMIDevice
{
public:
    virtual bool send(std::span<const std::uint8_t> request) = 0;
    virtual ~CSMIDevice() = default;
};

} // namespace Interface::SysMod
