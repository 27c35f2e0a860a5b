#pragma once

#include "commands/VPDPage83.h"
#include "core/Device.h"

#include <cstdint>
#include <span>
#include <string>

namespace Operations
{

// What the discovery of drives behind host bus adapters reads out of a
// drive's own answers, apart from sending the commands.

// The identifier a SCSI drive's device identification page gives: the NAA
// designator (binary) of the logical unit, so that a drive reached through
// several target ports has one identity; without one, of the first two NAA
// designators the later; without any NAA designator, the first SCSI name
// string (ASCII or UTF-8, up to its length or a NUL) or EUI-64. NAA and
// EUI-64 designators as upper-case hexadecimal digits. Empty when the page
// holds none of them.
std::string scsiDriveIdentifier(const VPDPage83::Designators& designators);

// The key of a drive that reports no identity: "PATH:" and the instance id
// of its device path, with "@" and the path's own address when it has one.
// It is the same at every discovery of that path and differs from path to
// path.
std::string drivePathKey(const std::string& devicePath);

// Publishes what an IDENTIFY DEVICE reply (text words already in reading
// order) tells of a SATA drive: interface, protocol, media type, blocks,
// block size, size in KB, nominal blocks, model, serial number, firmware
// revision and, when not all zero, the world-wide name as WWID. Answers the
// drive's identifier: the world-wide name, else the serial number (empty
// when the drive reports neither).
std::string publishAtaIdentify(Core::Device& drive, std::span<const std::uint8_t, 512> identify);

// Publishes what an NVMe Identify Controller reply tells of a drive:
// interface, protocol, media type, serial number, model and firmware
// revision (the last 4 of its 8 bytes). Answers the serial number, the
// drive's identifier.
std::string publishNvmeIdentify(Core::Device& drive, std::span<const std::uint8_t, 4096> identify);

// A capacity in KB as decimal text, exact whatever the block count and size.
std::string capacityKilobytes(std::uint64_t blocks, std::uint32_t blockSize);
// The block count of a drive whose last block has that address; 0 (no
// capacity) for an all-ones address, which no drive can have.
std::uint64_t blockCountFromLastAddress(std::uint64_t lastAddress);

// Publishes the capacity attributes of a drive: blocks, size in KB, block
// size and nominal blocks.
void publishDriveCapacity(Core::Device& drive, std::uint64_t blocks, std::uint32_t blockSize);

} // namespace Operations
