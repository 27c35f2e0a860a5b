/*
 * Builds expected byte stretches and checks a captured buffer against a sparse layout for gtest.
 * Tests list only the nonzero fields at their offsets with le16, le32, ascii and repeat.
 * matchesGolden rebuilds the whole expected buffer from those fields and compares it byte by byte.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace SysModTest
{

using Bytes = std::vector<std::uint8_t>;

// One named stretch of an expected buffer.
struct Golden
{
    std::size_t offset;
    Bytes bytes;
};

inline Bytes le16(std::uint16_t v)
{
    // The low byte comes first, so le16(0x1234) gives {0x34, 0x12}.
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

inline Bytes le32(std::uint32_t v)
{
    // For example, le32(36) gives {36, 0, 0, 0}.
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

inline Bytes ascii(const std::string& text)
{
    // No terminator is appended; only the characters themselves are stored.
    return Bytes(text.begin(), text.end());
}

inline Bytes repeat(std::size_t count, std::uint8_t value)
{
    return Bytes(count, value);
}

// The buffer has exactly `size` bytes, the listed stretches, and zero in
// every byte not listed.
inline ::testing::AssertionResult matchesGolden(std::span<const std::uint8_t> buffer, std::size_t size,
                                                const std::vector<Golden>& fields)
{
    // The size is checked first, so a buffer that is too short or too long fails before any byte
    // is compared.
    if (buffer.size() != size)
    {
        return ::testing::AssertionFailure() << "size " << buffer.size() << ", expected " << size;
    }
    Bytes expected(size, 0);
    for (const auto& field : fields)
    {
        // A field that runs past the end fails the check and is never written; for example, 4
        // bytes at offset 86 in an 88-byte buffer.
        if (field.offset + field.bytes.size() > size)
        {
            return ::testing::AssertionFailure()
                   << "golden field at " << field.offset << " outside the buffer";
        }
        // Where fields overlap, the later one in the list wins.
        std::copy(field.bytes.begin(), field.bytes.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(field.offset));
    }
    for (std::size_t i = 0; i < size; ++i)
    {
        if (buffer[i] != expected[i])
        {
            // Only the first differing byte is reported, with both values in hex.
            return ::testing::AssertionFailure() << "byte " << i << " is 0x" << std::hex << int(buffer[i])
                                                 << ", expected 0x" << int(expected[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace SysModTest
