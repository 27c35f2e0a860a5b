#pragma once

#include "common/CopyPtr.h"

#include <cstdint>
#include <span>

// The bytes of a per-drive bitmap or per-drive array copied out of a
// controller reply, with where they came from: a source position in the
// reply, a length, whether the map is copied as one little-endian integer
// (scalar copy: lengths 1, 2, 4 and 8 only) or byte by byte, and the width
// of the offset field (0: the map lies at the source position; 1, 2, 4 or 8:
// the source position holds a little-endian offset from the start of the
// reply, and the map lies there).
//
// Bit i of a bitmap is bit (i mod 8), least significant first, of byte
// (i div 8). Array elements are little-endian, element i at byte i times the
// element size. The map bytes keep the controller's byte order.
//
// Offsets read from a reply are trusted only as far as the reply reaches:
// an offset field outside the reply, or holding 0 (the fixed part of the
// reply, never a map), leaves the map all zero, and the part of a map that
// would lie beyond the reply stays zero.
class DriveMap
{
public:
    // No bytes, source position 0, length 0, scalar copy, no offset field.
    DriveMap() = default;
    DriveMap(const DriveMap&) = default;
    DriveMap& operator=(const DriveMap&) = default;
    virtual ~DriveMap() = default;

    // Bits of a bitmap (length times 8); the array templates answer their
    // element count.
    virtual std::uint64_t bitCount() const { return m_mapLength * 8; }

    // Set bits over all length times 8 bits.
    std::uint64_t count() const;

    // True when the drive's bit is set; a drive beyond the map's bits is
    // never set.
    bool isSet(std::uint64_t drive) const;
    // Sets or clears the drive's bit; nothing for a drive beyond the map.
    void set(std::uint64_t drive, bool value = true);

    // Replaces the map bytes by length zero bytes.
    void allocate();
    // Copies the map out of the reply as the description says.
    void copyFrom(std::span<const std::uint8_t> reply);

    std::span<std::uint8_t> bytes() { return m_bytes.bytes(); }
    std::span<const std::uint8_t> bytes() const { return m_bytes.bytes(); }

    std::uint64_t sourcePosition() const { return m_sourcePosition; }
    std::uint64_t mapLength() const { return m_mapLength; }
    bool scalarCopy() const { return m_scalarCopy; }
    std::uint8_t offsetWidth() const { return m_offsetWidth; }

protected:
    void describe(std::uint64_t sourcePosition, std::uint64_t mapLength, bool scalarCopy,
                  std::uint8_t offsetWidth);

    // The unsigned little-endian value of the width (1, 2, 4 or 8) at the
    // position; 0 when it does not lie wholly inside the reply or the width
    // is another.
    static std::uint64_t readOffset(std::span<const std::uint8_t> reply, std::uint64_t position,
                                    std::uint8_t width);
    // Zeroes the part of [position, position + length) inside the reply.
    static void zero(std::span<std::uint8_t> reply, std::uint64_t position, std::uint64_t length);
    // Zeroes length bytes at the offset the offset field holds, when that
    // offset is not 0.
    static void zeroAtOffset(std::span<std::uint8_t> reply, std::uint64_t offsetPosition, std::uint8_t width,
                             std::uint64_t length);

private:
    Common::copy_ptr<unsigned char> m_bytes;
    std::uint64_t m_sourcePosition = 0;
    std::uint64_t m_mapLength = 0;
    bool m_scalarCopy = true;
    std::uint8_t m_offsetWidth = 0;
};
