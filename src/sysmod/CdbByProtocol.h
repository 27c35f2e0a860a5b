#pragma once

#include "sysmod/DeviceNode.h"
#include "sysmod/ProtocolAddress.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Interface::SysMod
{

// Sends one CDB to the device that the protocol code and the address texts
// name. `dataLength` and `senseLength` give the used part of `data` and
// `sense` (never more than their size); the controller pass-through, the
// adapter API's request blocks and the CSMI paths return the bytes
// transferred in `dataLength` (fewer on a data underrun), the SCSI
// pass-through path may lower `senseLength` to 32. `commandStatus` (may be
// null) receives the controller's command status on the controller
// pass-through paths; a caller that does not take it gets a failure with
// low-level status 1117 when that status says the command never completed at
// a device (nothing answers at the address). The low-level error is always
// set.
bool sendCdbByProtocol(std::uint32_t& lowLevelError, const DeviceNode& node, std::uint32_t protocol,
                       const std::string& address, const std::string& parentAddress, const std::string& type,
                       std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                       std::span<std::uint8_t> data, std::uint32_t& dataLength, std::uint32_t timeout,
                       std::span<std::uint8_t> sense, std::uint32_t& senseLength, std::uint8_t& scsiStatus,
                       std::uint16_t* commandStatus);
// The same for addresses already parsed (ProtocolAddress::parse of the
// address, parent address and type). `requestBuffer` (may be null) is kept
// by the caller between sends; the controller pass-through builds its
// request record in it.
bool sendCdbByProtocol(std::uint32_t& lowLevelError, const DeviceNode& node, std::uint32_t protocol,
                       const ProtocolAddress& parsed, std::uint32_t transferKind,
                       std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                       std::uint32_t& dataLength, std::uint32_t timeout, std::span<std::uint8_t> sense,
                       std::uint32_t& senseLength, std::uint8_t& scsiStatus, std::uint16_t* commandStatus,
                       std::vector<std::uint8_t>* requestBuffer);

// The CDB wrapped as a CSMI SSP pass-through in a BMIC 0x68 request, sent as
// an adapter SCSI request block to the parent's path, target and LUN. The
// SCSI status reported is the target's, carried in the wrapped buffer.
bool sendBmic68Wrapped(const DeviceNode& node, std::span<const std::uint8_t, 8> lunAddress,
                       std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                       std::span<std::uint8_t> data, std::span<std::uint8_t> sense, std::uint8_t parentPath,
                       std::uint8_t parentTarget, std::uint8_t parentLun, std::uint8_t& scsiStatus,
                       std::uint32_t& lowLevelError);

} // namespace Interface::SysMod
