#pragma once

#include "sysmod/ATARequest.h"
#include "sysmod/BMICRequest.h"
#include "sysmod/DeviceNode.h"
#include "sysmod/LogicalIORequest.h"
#include "sysmod/NVMERequest.h"
#include "sysmod/ProtocolAddress.h"
#include "sysmod/SCSIRequest.h"
#include "sysmod/SMPRequest.h"
#include "sysmod/SysModDeviceRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Interface::SysMod
{

// The send entry points of the operating-system layer. Each takes a device
// path text, opens the node it names for reading and writing, sends the
// request by the path's protocol (field 20) to the address the path gives
// and closes the node again; nothing is kept between calls.
//
// The result says only whether the request reached the device: the
// command's own outcome is in the statuses and sense written back into the
// request. A node that does not open fails the send with the open's error as
// the low-level error; a protocol or address the path does not support
// fails it with low-level error 0.

// A controller command as a 10-byte BMIC CDB. The command status comes back
// on protocol 0 (CISS) only.
bool sendBMIC(const std::string& path, Command::BMICRequest& request);
// A CDB to the device at the path's address (field 21; parent field 24).
bool sendSCSI(const std::string& path, Command::SCSIRequest& request);
// The same on a node already open, for a path already read: its fields, its
// protocol code (field 20) and its addresses as ProtocolAddress::parse gives
// them. `requestBuffer` (may be null) is kept by the caller between sends:
// the controller pass-through builds its request record in it.
bool sendSCSIOnNode(const DeviceNode& node, const SysModDeviceRecord::Fields& fields, std::uint32_t protocol,
                    const ProtocolAddress& address, Command::SCSIRequest& request,
                    std::vector<std::uint8_t>* requestBuffer);
// An ATA command: as ATA PASS-THROUGH (16) through the SCSI sender for
// "CISS" and "CSMI" addresses, as SCSI pass-through on the node itself for
// address-less "SCSI"/"SCSIPT" disks, else as ATA pass-through direct.
bool sendATA(const std::string& path, Command::ATARequest& request);
// Pauses (state non-zero) or resumes (0) background activity of the device
// at the path's "CSMI:" address.
bool sendCSMI(const std::string& path, std::uint8_t state);
bool sendNVME(const std::string& path, Command::NVMERequest& request);
bool sendLogicalIO(const std::string& path, Command::LogicalIORequest& request);
bool sendSMP(const std::string& path, Command::SMPRequest& request);
// Asks the adapter's driver to rescan its buses; true when the control
// succeeded.
bool rescanBus(const std::string& path);
// The one-byte adapter control with the low byte of `control`; true only
// when the driver answered with return code 1.
bool sendAacApiControl(const std::string& path, int control);
// True for an expander reached through CISS_PQI, SIS, CSMI_PQI or ESXnPQI.
// Opens nothing.
bool isExpanderOnPqiOrSisProtocol(const std::string& path);

// "CISS", "CISS_PQI", ... for a protocol code; "Unknown" for any other.
const char* protocolDisplayName(std::uint32_t protocol);

} // namespace Interface::SysMod
