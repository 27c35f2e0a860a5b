#pragma once

#include "core/Device.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Schema
{
class Array;
class LogicalDrive;
} // namespace Schema

namespace Operations
{

// What the mirror and parity group discoveries read of a logical drive: the
// data drives of its array and, per drive, the word the controller's Mirror
// Drive Pair Info reply holds for it (the partner drive of a two-way mirror,
// the mirror set of a three-way mirror, the parity group in its low byte).
class MirrorDrivePairs
{
public:
    // Words the reply holds: drives 0 to 255.
    static constexpr std::size_t TableDrives = 256;

    // Sends Mirror Drive Pair Info for the logical drive through its own
    // transport. Nothing when the logical drive hangs below no array, or when
    // the command fails, whose failure goes into `result`. An array holding a
    // drive beyond the reply's table gives nothing either (its word cannot be
    // read), with a line in the discovery log.
    static std::optional<MirrorDrivePairs> read(Schema::LogicalDrive& logicalDrive,
                                                Core::OperationReturn& result);

    // The data drives of the array, ascending.
    const std::vector<std::uint16_t>& drives() const { return m_drives; }
    // The word of a data drive.
    std::uint16_t word(std::uint16_t drive) const { return m_words[drive]; }

private:
    std::vector<std::uint16_t> m_drives;
    std::vector<std::uint16_t> m_words;
};

// The nearest array above the device; null when there is none.
const Schema::Array* arrayAbove(const Core::Device& device);

// The logical drive's number, from its drive number attribute (0 when
// absent).
std::uint16_t logicalDriveNumberOf(const Core::Device& logicalDrive);

} // namespace Operations
