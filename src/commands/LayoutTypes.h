#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace Layout
{

// A multi-byte field of a controller buffer. The controller stores it
// little-endian and at any offset, so the field is kept as its raw bytes and
// assembled on access; a structure made of such fields has alignment 1 and no
// padding, and its fields sit exactly at the controller's offsets whatever the
// host's byte order.
template <typename T>
class LittleEndian
{
    static_assert(std::is_unsigned_v<T>, "little-endian fields hold unsigned integers");

public:
    constexpr T value() const noexcept
    {
        T result = 0;
        for (std::size_t i = sizeof(T); i-- > 0;)
        {
            result = static_cast<T>((result << 8) | m_bytes[i]);
        }
        return result;
    }

    constexpr void set(T value) noexcept
    {
        for (std::size_t i = 0; i < sizeof(T); ++i)
        {
            m_bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    constexpr operator T() const noexcept { return value(); }

    constexpr LittleEndian& operator=(T value) noexcept
    {
        set(value);
        return *this;
    }

private:
    std::uint8_t m_bytes[sizeof(T)];
};

using Word = LittleEndian<std::uint16_t>;
using DWord = LittleEndian<std::uint32_t>;
using QWord = LittleEndian<std::uint64_t>;

static_assert(sizeof(Word) == 2 && alignof(Word) == 1);
static_assert(sizeof(DWord) == 4 && alignof(DWord) == 1);
static_assert(sizeof(QWord) == 8 && alignof(QWord) == 1);

// What every controller layout is: plain bytes in a fixed order, copyable
// to and from a buffer, with no padding anywhere.
template <typename T>
constexpr bool isControllerLayout = std::is_standard_layout_v<T>&& std::is_trivially_copyable_v<T> &&
                                    alignof(T) == 1;

// Copies the front of a controller buffer into a layout. A buffer shorter than
// the layout leaves the rest of it zero; bytes beyond the layout (the extended
// part of a variable-length reply) are not copied.
template <typename T>
T decode(std::span<const std::uint8_t> bytes) noexcept
{
    static_assert(isControllerLayout<T>);
    T result{};
    if (!bytes.empty())
    {
        std::memcpy(&result, bytes.data(), std::min(bytes.size(), sizeof(T)));
    }
    return result;
}

// The bytes of a layout as the controller expects them, for parameter blocks.
template <typename T>
std::span<const std::uint8_t, sizeof(T)> bytesOf(const T& layout) noexcept
{
    static_assert(isControllerLayout<T>);
    return std::span<const std::uint8_t, sizeof(T)>(reinterpret_cast<const std::uint8_t*>(&layout),
                                                    sizeof(T));
}

} // namespace Layout
