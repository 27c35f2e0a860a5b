/*
 * Builds ATA commands whose constructors set the opcode, the task-file registers, the data
 * direction and the cache flags; results come back either in a data-in buffer or in the returned
 * registers. IDENTIFY reads into its own 512-byte array, and postReceive byte-swaps the text words
 * there. READ LOG EXT reads into the caller's buffer instead. Sanitize status and its clear-failed
 * variant send the same command with no data and differ only in the count register.
 */
#include "commands/ATACommands.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{

// Word ranges of IDENTIFY DEVICE data that the device stores with the two
// bytes of each word exchanged: serial number, firmware revision, model
// number, world wide name.
constexpr std::pair<std::size_t, std::size_t> TextWords[] = {{10, 19}, {23, 26}, {27, 46}, {108, 111}};

// Count sent by ATAClearFailedSanitize; the plain status query sends count 0.
constexpr std::uint16_t ClearSanitizeOperationFailed = 0x0001;

} // namespace

ATAIdentify::ATAIdentify()
{
    setCommand(Command);
    setDataIn(m_data);
    setNoCacheLookup(true);
}

void ATAIdentify::postReceive()
{
    swapTextWords(m_data);
}

void ATAIdentify::swapTextWords(std::span<std::uint8_t, Size> data)
{
    for (const auto& [first, last] : TextWords)
    {
        for (std::size_t word = first; word <= last; ++word)
        {
            // Word w holds bytes 2w and 2w+1, and each range includes both ends: the serial
            // number, words 10 to 19, is the 20 bytes from 20 to 39.
            std::swap(data[2 * word], data[2 * word + 1]);
        }
    }
}

ATAReadLogExt::ATAReadLogExt(std::uint8_t logAddress, std::uint16_t pageNumber, std::uint16_t pageCount,
                             std::span<std::uint8_t> buffer)
{
    setCommand(Command);
    setTaskFile(Count, pageCount);
    setTaskFile(LbaLow, logAddress);
    setTaskFile(LbaMid, pageNumber);
    // A buffer longer than 65535 bytes is cut to its first 65535, so 70000 bytes read as 65535; a
    // shorter buffer passes whole.
    setDataIn(buffer.first(std::min<std::size_t>(buffer.size(), std::numeric_limits<std::uint16_t>::max())));
    setNoCacheLookup(true);
}

ATAGetSanitizeStatus::ATAGetSanitizeStatus() : ATAGetSanitizeStatus(0) {}

ATAGetSanitizeStatus::ATAGetSanitizeStatus(std::uint16_t count)
{
    setCommand(Command);
    setTaskFile(Features, StatusExt);
    setTaskFile(Count, count);
    setNoData();
    setNoCacheLookup(true);
    setNoCacheStore(true);
}

std::uint16_t ATAGetSanitizeStatus::statusWord() const
{
    // The upper count byte goes in the high half: 0x01 and 0x80 give 0x0180.
    return static_cast<std::uint16_t>(returned(Register::Count15To8) << 8 | returned(Register::Count7To0));
}

std::uint16_t ATAGetSanitizeStatus::progress() const
{
    return static_cast<std::uint16_t>(returned(Register::Lba15To8) << 8 | returned(Register::Lba7To0));
}

bool ATAGetSanitizeStatus::flagBit6() const
{
    return (returned(Register::Lba47To40) & 0x40) != 0;
}

// Count 1 is the only difference from the status query.
ATAClearFailedSanitize::ATAClearFailedSanitize() : ATAGetSanitizeStatus(ClearSanitizeOperationFailed) {}
