/*
 * Reads, tests and edits per-drive maps copied out of controller replies, and zeroes map areas
 * inside a reply. describe records where a map lies, allocate gives it mapLength zero bytes, and
 * copyFrom fills them. isSet, set and count touch only bytes inside both the buffer and mapLength.
 * readOffset returns 0 both for an unreadable field and for a field holding 0, so callers treat 0
 * as "no map".
 */
#include "commands/DriveMap.h"

#include <algorithm>
#include <bit>

namespace
{

bool isIntegerWidth(std::uint64_t width)
{
    return width == 1 || width == 2 || width == 4 || width == 8;
}

} // namespace

std::uint64_t DriveMap::count() const
{
    std::uint64_t result = 0;
    for (const std::uint8_t byte : bytes().first(std::min<std::size_t>(bytes().size(), m_mapLength)))
    {
        result += static_cast<std::uint64_t>(std::popcount(byte));
    }
    return result;
}

bool DriveMap::isSet(std::uint64_t drive) const
{
    const auto map = bytes();
    // Drive 13 is byte 1, bit 5; the && keeps map[1] from being read when byte 1 lies outside the
    // map.
    return drive / 8 < std::min<std::uint64_t>(m_mapLength, map.size()) &&
           (map[drive / 8] >> (drive % 8)) & 1;
}

void DriveMap::set(std::uint64_t drive, bool value)
{
    const auto map = bytes();
    if (drive / 8 >= std::min<std::uint64_t>(m_mapLength, map.size()))
    {
        return;
    }
    const auto bit = static_cast<std::uint8_t>(1u << (drive % 8));
    map[drive / 8] = value ? static_cast<std::uint8_t>(map[drive / 8] | bit)
                           : static_cast<std::uint8_t>(map[drive / 8] & ~bit);
}

void DriveMap::allocate()
{
    m_bytes = Common::copy_ptr<unsigned char>::block(m_mapLength);
}

void DriveMap::copyFrom(std::span<const std::uint8_t> reply)
{
    std::uint64_t position = m_sourcePosition;
    if (isIntegerWidth(m_offsetWidth))
    {
        position = readOffset(reply, m_sourcePosition, m_offsetWidth);
        // Position 0 means the offset field was unreadable or held 0, so the map keeps its current
        // bytes.
        if (position == 0)
        {
            return;
        }
    }
    // A scalar copy of a length other than 1, 2, 4 or 8 copies nothing.
    if (m_scalarCopy && !isIntegerWidth(m_mapLength))
    {
        return;
    }
    // A scalar is kept in the controller's byte order like every map, so it
    // copies as its bytes.
    const auto map = bytes();
    if (position >= reply.size())
    {
        return;
    }
    const std::uint64_t length =
        std::min<std::uint64_t>({m_mapLength, map.size(), reply.size() - static_cast<std::size_t>(position)});
    std::copy_n(reply.begin() + static_cast<std::ptrdiff_t>(position), static_cast<std::size_t>(length),
                map.begin());
}

void DriveMap::describe(std::uint64_t sourcePosition, std::uint64_t mapLength, bool scalarCopy,
                        std::uint8_t offsetWidth)
{
    m_sourcePosition = sourcePosition;
    m_mapLength = mapLength;
    m_scalarCopy = scalarCopy;
    m_offsetWidth = offsetWidth;
}

std::uint64_t DriveMap::readOffset(std::span<const std::uint8_t> reply, std::uint64_t position,
                                   std::uint8_t width)
{
    // Testing position > size first keeps the subtraction from wrapping.
    if (!isIntegerWidth(width) || position > reply.size() || reply.size() - position < width)
    {
        return 0;
    }
    std::uint64_t value = 0;
    // Walks from the highest byte down, so bytes 0x34 0x12 of width 2 give 0x1234.
    for (std::size_t i = width; i-- > 0;)
    {
        value = (value << 8) | reply[static_cast<std::size_t>(position) + i];
    }
    return value;
}

void DriveMap::zero(std::span<std::uint8_t> reply, std::uint64_t position, std::uint64_t length)
{
    if (position >= reply.size())
    {
        return;
    }
    const std::uint64_t inside = std::min<std::uint64_t>(length, reply.size() - position);
    std::fill_n(reply.begin() + static_cast<std::ptrdiff_t>(position), static_cast<std::size_t>(inside), 0);
}

void DriveMap::zeroAtOffset(std::span<std::uint8_t> reply, std::uint64_t offsetPosition, std::uint8_t width,
                            std::uint64_t length)
{
    const std::uint64_t offset = readOffset(reply, offsetPosition, width);
    if (offset != 0)
    {
        zero(reply, offset, length);
    }
}
