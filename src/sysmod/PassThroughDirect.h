#pragma once

#include "sysmod/DeviceNode.h"

#include <cstdint>
#include <span>

namespace Interface::SysMod
{

// SCSI_PASS_THROUGH_DIRECT of one CDB (at most 16 bytes) on the node. The
// SCSI status is always written. When sense bytes came back and the caller
// gave a sense buffer, a buffer above 32 bytes is zeroed and `senseLength`
// lowered to 32, then that many sense bytes are copied. True when the
// control succeeded and the SCSI status is 0.
bool sendScsiPassThroughDirect(const DeviceNode& node, std::uint8_t path, std::uint8_t target,
                               std::uint8_t lun, std::uint32_t transferKind,
                               std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                               std::uint32_t timeout, std::span<std::uint8_t> sense,
                               std::uint32_t& senseLength, std::uint8_t& scsiStatus,
                               std::uint32_t& lowLevelError);

// ATA_PASS_THROUGH_DIRECT with the two task files. True when the control
// succeeded; then the returned current task file is copied to `returned`
// (at most 8 bytes).
bool sendAtaPassThroughDirect(const DeviceNode& node, std::uint32_t transferKind,
                              std::span<const std::uint8_t, 8> previousTaskFile,
                              std::span<const std::uint8_t, 8> currentTaskFile, std::span<std::uint8_t> data,
                              std::uint32_t timeout, std::span<std::uint8_t> returned,
                              std::uint32_t& lowLevelError);

} // namespace Interface::SysMod
