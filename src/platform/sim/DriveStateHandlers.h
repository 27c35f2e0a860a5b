#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Sim
{

class Adapter;
class HandlerTable;
class Machine;
class Target;

// What drives behind array controllers report beyond their identity, from
// their personas (DrivePersona.h):
//
// - Identify Physical Drive (0x15) carries the drive's interface, media,
//   state, temperatures, minimum firmware, wear, authentication,
//   encryption, download modes, sanitize support, policy and times, erase
//   state flag, exposure flags (bit 7 for a drive of a logical drive, bit 8
//   for one of none, bit 14 for one of none on a port in HBA mode), the
//   connection numbers of its paths' ports and the mode of its active
//   path's port, its unique id (WWID, then its device index) and the place
//   of its reserved information area. A drive whose persona says so is
//   refused: CHECK CONDITION, HARDWARE ERROR.
// - The controller answers Sense MNP Statistics (0xA0) with the drive's
//   counters and Sense Drive Erase Progress (0xE5) with the erase state of
//   every drive and the erase word of every logical drive; its feature pages report the "driveFeatures"
//   section (page 6/1, and the sanitize and rapid parity bits of pages 4/1 and 4/2).
// - The drive answers, as itself: the vendor sanitize page 0xD0 (listed in
//   page 0) when it declares its support, REPORT SUPPORTED OPERATION CODES
//   for SANITIZE, REQUEST SENSE (a sanitize in progress or failed), READ(10)
//   and READ(16) (its reserved information record, zeros elsewhere); behind
//   ATA PASS-THROUGH, READ LOG EXT of the log directory and the vendor
//   sanitize log, SANITIZE STATUS EXT, and its sanitize methods in word 59
//   of IDENTIFY DEVICE.
//
// Installed after the standard drive, VPD and controller handlers, whose
// answers it completes.
void installDriveStateHandlers(HandlerTable& table);

// Writes a drive's persona into its Identify Physical Drive reply.
void writeDriveState(std::vector<std::uint8_t>& reply, const Machine& machine, const Adapter& adapter,
                     const Target& drive);

} // namespace Platform::Sim
