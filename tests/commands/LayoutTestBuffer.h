#pragma once

#include "commands/LayoutTypes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

// A controller buffer written by hand: values are placed byte by byte at the
// offsets the controller uses, independently of the layout structures that
// decode them.
class LayoutTestBuffer
{
public:
    explicit LayoutTestBuffer(std::size_t size) : m_bytes(size, 0) {}

    // Writes the low `width` bytes of the value, least significant first.
    LayoutTestBuffer& put(std::size_t offset, std::uint64_t value, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i)
        {
            m_bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return *this;
    }

    LayoutTestBuffer& put8(std::size_t offset, std::uint8_t value) { return put(offset, value, 1); }
    LayoutTestBuffer& put16(std::size_t offset, std::uint16_t value) { return put(offset, value, 2); }
    LayoutTestBuffer& put32(std::size_t offset, std::uint32_t value) { return put(offset, value, 4); }
    LayoutTestBuffer& put64(std::size_t offset, std::uint64_t value) { return put(offset, value, 8); }

    LayoutTestBuffer& putText(std::size_t offset, std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            m_bytes.at(offset + i) = static_cast<std::uint8_t>(text[i]);
        }
        return *this;
    }

    std::span<const std::uint8_t> bytes() const { return m_bytes; }

    template <typename T>
    T decode() const
    {
        return Layout::decode<T>(bytes());
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The whole width of a fixed text field, NULs included.
template <std::size_t N>
std::string_view fieldText(const char (&text)[N])
{
    return std::string_view(text, N);
}

// The text of a fixed field up to its first NUL.
template <std::size_t N>
std::string_view fieldString(const char (&text)[N])
{
    std::string_view whole(text, N);
    return whole.substr(0, whole.find('\0'));
}

// One integer field of a layout: where the controller puts it, how wide it
// is, a value to put there and how the layout reads it back.
template <typename T>
struct LayoutFieldCase
{
    const char* name;
    std::size_t offset;
    std::size_t width;
    std::uint64_t value;
    std::uint64_t (*read)(const T&);
};

#define LAYOUT_FIELD(Type, field, offset, width, value)                                                      \
    LayoutFieldCase<Type>                                                                                    \
    {                                                                                                        \
#field, offset, width, value, [](const Type& layout) -> std::uint64_t { return layout.field; }       \
    }

// Writes every case's value by hand into one buffer of the controller's size,
// decodes it once and expects each field to read back its own value.
template <typename T>
void expectFieldsDecode(std::size_t size, std::initializer_list<LayoutFieldCase<T>> cases)
{
    EXPECT_EQ(sizeof(T), size);
    LayoutTestBuffer buffer(size);
    for (const LayoutFieldCase<T>& c : cases)
    {
        buffer.put(c.offset, c.value, c.width);
    }
    const T decoded = buffer.decode<T>();
    for (const LayoutFieldCase<T>& c : cases)
    {
        EXPECT_EQ(c.read(decoded), c.value) << c.name << " at " << c.offset;
    }
}
