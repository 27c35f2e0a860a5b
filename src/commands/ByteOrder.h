#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Big-endian fields of SCSI, SES and drive data. Reads outside the bytes give
// 0 and writes outside them do nothing, so a short reply never leads past its
// buffer.
namespace ByteOrder
{

inline bool fits(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    return offset <= bytes.size() && width <= bytes.size() - offset;
}

// The `width` bytes at `offset`, most significant first.
inline std::uint64_t getBe(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    if (!fits(bytes, offset, width))
    {
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
    {
        value = value << 8 | bytes[offset + i];
    }
    return value;
}

inline void putBe(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value, std::size_t width)
{
    if (!fits(bytes, offset, width))
    {
        return;
    }
    for (std::size_t i = width; i-- > 0;)
    {
        bytes[offset + i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// Rewrites a big-endian field of 2, 4 or 8 bytes in place in the host's own
// order, so that the caller can read it as an integer of that width.
inline void toHostOrder(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    if (!fits(bytes, offset, width))
    {
        return;
    }
    const std::uint64_t value = getBe(bytes, offset, width);
    switch (width)
    {
    case 2:
    {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(bytes.data() + offset, &v, sizeof v);
        break;
    }
    case 4:
    {
        const auto v = static_cast<std::uint32_t>(value);
        std::memcpy(bytes.data() + offset, &v, sizeof v);
        break;
    }
    case 8:
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        break;
    default:
        break;
    }
}

// A field that toHostOrder has rewritten (or one stored in host order).
template <typename T>
T getHost(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    T value = 0;
    if (fits(bytes, offset, sizeof(T)))
    {
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    }
    return value;
}

} // namespace ByteOrder
