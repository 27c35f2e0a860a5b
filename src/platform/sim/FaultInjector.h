#pragma once

#include "platform/sim/Fault.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

// The faults armed on a machine. Each request asks once; the first armed
// fault that matches it is taken (and its count lowered).
class FaultInjector
{
public:
    void add(Fault fault);
    void clear();
    // Faults still armed.
    std::vector<Fault> armed() const;

    // The fault for a request on a device, if one is armed.
    std::optional<Fault> take(const std::string& device, RequestKind kind,
                              std::optional<std::uint8_t> opcode);

private:
    mutable std::mutex m_mutex;
    std::vector<Fault> m_faults;
};

} // namespace Platform::Sim
