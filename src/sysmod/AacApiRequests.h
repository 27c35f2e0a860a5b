#pragma once

#include "sysmod/DeviceNode.h"
#include "sysmod/SysModDeviceRecord.h"

#include <cstdint>
#include <span>

namespace Interface::SysMod
{

// SCSI request block ("AACAPI") of one CDB to path, target and LUN. Refused
// without I/O when the CDB is longer than 16 bytes, or when the kind is not
// 5 and there is no data. After a successful control the transferred
// length, SCSI status and SRB status come back, data for kinds 0 and 4, and
// the delivered sense bytes (their count in `senseLength`). True when the
// control succeeded and the SRB status is not 0, except that a request block
// that found no device at the address (selection timeout, no device, invalid
// path, target or LUN) fails with low-level status 1117.
bool sendAacApiScsiPassThrough(const DeviceNode& node, std::uint8_t path, std::uint8_t target,
                               std::uint8_t lun, std::uint32_t transferKind,
                               std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                               std::uint32_t& transferred, std::span<std::uint8_t> sense,
                               std::uint32_t& senseLength, std::uint8_t& scsiStatus, std::uint8_t& srbStatus,
                               std::uint32_t& lowLevelError);

// The one-byte adapter control. Sent on whatever handle the node has; true
// only when the driver's return code is 1.
bool sendAacApiAdapterControl(const DeviceNode& node, std::uint8_t controlByte, std::uint32_t& lowLevelError);

// Adapter query and adapter information (with the extended block when the
// adapter offers one). True when every control succeeded; the answers are
// not used.
bool aacApiQueryAdapter(const DeviceNode& node);

// Opens the path's node and reads the adapter's own SCSI address; on
// success fields 21 and 24 become "SCSI:" path ":" target ":" LUN. The node
// is closed before return.
bool aacApiReadScsiAddress(SysModDeviceRecord::Fields& fields);

} // namespace Interface::SysMod
