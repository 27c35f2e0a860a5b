#pragma once

#include "sysmod/DeviceNode.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Interface::SysMod
{

// What adapter discovery hands to the CSMI probes: the request buffer (the
// answer stays in it), whether to use the "ZYRCSMI" signature where an
// adapter answers under both, and the low-level error of the last probe.
// A probe clears only the bytes it uses; the flag survives it.
struct CsmiProbeContext
{
    std::array<std::uint8_t, 208> m_buffer{};
    std::uint32_t m_useZyrCsmi = 0;
    std::uint32_t m_lowLevelError = 0;
};

// A "CSMISAS" request in `buffer` (header filled here), sent with the busy
// retry. True when the control succeeded; the caller judges `returnCode`.
bool sendCsmiIoctl(const DeviceNode& node, std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                   std::uint32_t& returnCode, std::uint32_t& lowLevelError);

// The probes: true when the control succeeded.
bool csmiGetDriverInfo(const DeviceNode& node, CsmiProbeContext& context);
// Under "ZYRCSMI" when the context asks for it (zyrCsmiGetControllerConfig),
// else under "CSMIALL".
bool csmiGetControllerConfig(const DeviceNode& node, CsmiProbeContext& context);
bool zyrCsmiGetControllerConfig(const DeviceNode& node, CsmiProbeContext& context);
bool csmiGetControllerStatus(const DeviceNode& node, CsmiProbeContext& context);

// SMP frame to the given phy, port and SAS address; `request` is the frame
// after its first four bytes (at most 1016). True when the control succeeded
// with return code 0; then the frame type, function, function result, byte 3
// and at most response.size() response bytes come back. The connection
// status comes back whenever the control succeeded.
bool sendCsmiSmpPassThrough(const DeviceNode& node, std::uint8_t phy, std::uint8_t port,
                            std::span<const std::uint8_t, 8> sasAddress, std::uint8_t& frameType,
                            std::uint8_t& function, std::span<const std::uint8_t> request,
                            std::uint8_t& functionResult, std::uint8_t& responseByte3,
                            std::span<std::uint8_t> response, std::uint8_t& connectionStatus,
                            std::uint32_t& lowLevelError);

// The SMP pass-through buffer with the request filled in (bytes 2 and 3 of
// the request frame are used by the wrapped form only); the header is left
// to the sender.
std::vector<std::uint8_t> buildCsmiSmpBuffer(std::uint8_t phy, std::uint8_t port,
                                             std::span<const std::uint8_t, 8> sasAddress,
                                             std::uint8_t frameType, std::uint8_t function,
                                             std::uint8_t requestByte2, std::uint8_t requestByte3,
                                             std::span<const std::uint8_t> request);
// The answer of an SMP pass-through: frame type, function, function result,
// byte 3 and the first `count` response bytes (at most response.size() and
// 1016).
void readCsmiSmpResponse(std::span<const std::uint8_t> buffer, std::uint8_t& frameType,
                         std::uint8_t& function, std::uint8_t& functionResult, std::uint8_t& responseByte3,
                         std::span<std::uint8_t> response, std::size_t count);

// SSP pass-through of one CDB (at most 16 bytes). True when the control
// succeeded with return code 0; then data (kinds 0 and 4), SCSI status, the
// bytes transferred (in `dataLength`, never above data.size()) and sense
// come back.
bool sendCsmiSspPassThrough(const DeviceNode& node, std::uint8_t phy,
                            std::span<const std::uint8_t, 8> sasAddress, std::uint32_t transferKind,
                            std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                            std::uint32_t& dataLength, std::span<std::uint8_t> sense,
                            std::uint8_t& scsiStatus, std::uint32_t& lowLevelError);

// Pauses (state non-zero) or resumes (state 0) background activity of the
// device at the SAS address. True when the control succeeded and the
// driver's return code is 0.
bool sendCsmiActivityControl(const DeviceNode& node, std::span<const std::uint8_t, 8> sasAddress,
                             std::uint8_t state, std::uint32_t& lowLevelError);

} // namespace Interface::SysMod
