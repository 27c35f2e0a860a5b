#pragma once

#include "platform/sim/RequestKind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Sim
{

// A handler of the machine that threw while it answered a request: a fault of
// the simulated machine itself, never of the request. The machine keeps
// every one (Machine::handlerFailures) and writes it to standard error; the
// request gets the answer of a device that failed internally.
struct HandlerFailure
{
    std::string device; // id of the device whose handler threw
    RequestKind kind = RequestKind::Other;
    std::optional<std::uint32_t> code; // opcode, SMP function or I/O control code
    std::string what;                  // what the exception said
};

} // namespace Platform::Sim
