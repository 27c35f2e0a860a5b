#pragma once

#include "platform/sim/RequestKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

enum class FaultType
{
    Busy,             // the I/O control fails with "in use" (170)
    AccessDenied,     // the I/O control (or open) fails with "access denied" (5)
    ScsiStatus,       // the device answers with the given SCSI status and sense
    TransportFailure, // the I/O control fails with the given error code
    Timeout,          // no answer within the request's timeout; then it fails
    ReturnCode,       // the driver answers with the given return code (background-activity controls)
};

std::string_view faultTypeName(FaultType type);
std::optional<FaultType> faultTypeFromName(std::string_view name);

// One injected fault: which requests it hits and what they get instead.
struct Fault
{
    FaultType type = FaultType::Busy;
    std::string device = "*";           // device id, "*" for every device
    std::optional<RequestKind> request; // none: every kind
    std::optional<std::uint8_t> opcode; // CDB opcode, BMIC opcode or SMP function; none: any
    int count = -1;                     // requests still to hit; -1: without end
    std::uint8_t scsiStatus = 0x02;     // ScsiStatus
    std::vector<std::uint8_t> sense;    // ScsiStatus: sense bytes
    std::uint32_t error = 1117;         // TransportFailure: the host error code; ReturnCode: the driver's
};

} // namespace Platform::Sim
