#pragma once

#include "sysmod/DeviceNode.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Interface::SysMod
{

// The controller pass-through ("ZYRCISS") of one CDB to an 8-byte LUN
// address. True when the control succeeded and the driver's return code is
// 0; only then are the data (kinds 0 and 4), the SCSI status, the command
// status and at most 40 sense bytes copied back, and (when asked for) the
// bytes of `data` actually transferred: fewer than its size on a data
// underrun. The low-level error is always set. A CDB longer than 16 bytes is
// refused without I/O.
//
// The request record is built in `requestBuffer`, which a caller sending
// many requests (the pieces of a download) keeps between them, so that no
// send allocates once it has grown to the largest record. The bytes sent are
// those of a freshly zeroed record.
bool sendCissPassThrough(const DeviceNode& node, std::span<const std::uint8_t, 8> lunAddress,
                         std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                         std::span<std::uint8_t> data, std::span<std::uint8_t> sense,
                         std::uint8_t& scsiStatus, std::uint16_t& commandStatus, std::uint32_t& lowLevelError,
                         std::vector<std::uint8_t>& requestBuffer, std::uint32_t* transferred = nullptr);
// The same with a record of its own.
bool sendCissPassThrough(const DeviceNode& node, std::span<const std::uint8_t, 8> lunAddress,
                         std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                         std::span<std::uint8_t> data, std::span<std::uint8_t> sense,
                         std::uint8_t& scsiStatus, std::uint16_t& commandStatus, std::uint32_t& lowLevelError,
                         std::uint32_t* transferred = nullptr);

} // namespace Interface::SysMod
