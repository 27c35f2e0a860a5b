#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Sim
{

// The controller commands of deferred drive updates.
namespace Bmic
{
constexpr std::uint8_t SenseDeferredUpdateStatus = 0x27; // read
constexpr std::uint8_t WriteDeferredUpdate = 0x36;       // write, one segment
constexpr std::uint8_t SetDeferredUpdateStatus = 0x37;   // write, 4 bytes
constexpr std::size_t DeferredUpdateSegmentSize = 32768;
constexpr std::size_t DeferredUpdateRecordSize = 156;
} // namespace Bmic

// The deferred drive updates the RAID controllers of a machine are given
// (Machine::deferredUpdates). The drive number d travels as the other drive
// commands carry it: low byte in index bits 24-31, high byte in the
// extension byte.
//
// - Write Deferred Update: one segment of an update image for drive d;
//   index bits 8-15 the segment number s (from 1), 16-23 the count n. The
//   segments must come in order with one count, each
//   DeferredUpdateSegmentSize bytes; anything else is refused (INVALID FIELD
//   IN CDB). With segment n the image is checked: its signature, the sizes
//   of its sections and records, and the four CRC-32 of its header; a bad
//   image is refused (ILLEGAL REQUEST, INVALID FIELD IN PARAMETER LIST) and
//   dropped.
// - Set Deferred Update Status with the value 2 queues the checked image for
//   the next reboot; without one it is refused (COMMAND SEQUENCE ERROR), as
//   is any other value (INVALID FIELD IN PARAMETER LIST).
// - Sense Deferred Update Status: the status record of drive d (the image's
//   status section, then its request section, DeferredUpdateRecordSize
//   bytes); without a queued or run update it is refused (INVALID FIELD IN
//   CDB).
//
// At a reboot (reboot) the controller runs each queued program on its drive:
// SCSI instructions go to the drive as CDBs (WRITE BUFFER with its slice of
// the payload), controller instructions (pause, bus device reset) need
// nothing here. An instruction with flag bit 0 may fail; any other that
// fails ends the program. The status record then tells the outcome:
// dwStatus Done (0 global status) or Failed (global status 1, with the
// failed record's offset in dwInstructionOffset and its SCSI status and
// sense). Safe to use from several threads.
class DeferredDriveUpdates
{
public:
    // dwStatus of the record.
    static constexpr std::uint32_t Queued = 1;
    static constexpr std::uint32_t Done = 2;
    static constexpr std::uint32_t Failed = 3;

    // The index words of the segments a drive's controller took, in order,
    // since its last complete image.
    std::vector<std::uint32_t> segmentIndexWords(const std::string& controllerId, std::uint16_t drive) const;
    // The last checked image for the drive (the padding cut off).
    std::vector<std::uint8_t> image(const std::string& controllerId, std::uint16_t drive) const;
    bool queued(const std::string& controllerId, std::uint16_t drive) const;

    // The controller restarts: the queued programs run, each once.
    void reboot(Machine& machine, const std::string& controllerId);

    // --- Serving -----------------------------------------------------------
    CdbResult writeSegment(const BmicCall& call);
    CdbResult setStatus(const BmicCall& call);
    CdbResult senseStatus(const BmicCall& call);

private:
    struct Update
    {
        std::vector<std::uint32_t> indexWords;
        std::vector<std::uint8_t> segments;
        std::uint8_t count = 0;
        std::vector<std::uint8_t> image; // checked, whole
        bool queued = false;
        std::optional<std::vector<std::uint8_t>> record;
    };
    using Key = std::pair<std::string, std::uint16_t>;

    mutable std::mutex m_mutex;
    std::map<Key, Update> m_updates;
};

void installDeferredUpdateHandlers(HandlerTable& table);

} // namespace Platform::Sim
