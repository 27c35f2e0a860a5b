/*
 * Converts between UTF-8 and UTF-16 one code point at a time, with no shared state. widen reads a
 * lead byte to learn the sequence length, checks each continuation byte and rejects surrogate or
 * too-large values. On any failure it writes U+FFFD and advances one byte. narrow joins surrogate
 * pairs and encodes each code point in one to four bytes.
 */
#include "platform/sim/WideText.h"

#include <cstdint>

namespace Platform::Sim
{

std::u16string widen(std::string_view text)
{
    std::u16string wide;
    for (std::size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t value = byte;
        std::size_t length = 1;
        // Lead bytes 0xF0-0xF4 start four-byte sequences, from 0xE0 three bytes, from 0xC2 two
        // bytes; an ASCII byte keeps length 1 and its own value.
        if (byte >= 0xF0 && byte < 0xF5)
        {
            value = byte & 0x07u;
            length = 4;
        }
        else if (byte >= 0xE0)
        {
            value = byte & 0x0Fu;
            length = 3;
        }
        else if (byte >= 0xC2)
        {
            value = byte & 0x1Fu;
            length = 2;
        }
        else if (byte >= 0x80)
        {
            wide.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text: only its lead byte is replaced, and each
        // following byte is then read as a new lead byte.
        if (i + length > text.size())
        {
            wide.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0u) == 0x80u;
            value = value << 6 | (next & 0x3Fu);
        }
        if (!valid || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        {
            wide.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives the units 0xD83D and then 0xDE00.
        if (value >= 0x10000)
        {
            value -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        }
        else
        {
            wide.push_back(static_cast<char16_t>(value));
        }
        i += length;
    }
    return wide;
}

std::string narrow(std::u16string_view text)
{
    std::string out;
    auto put = [&out](std::uint32_t value)
    {
        if (value < 0x80)
        {
            out.push_back(static_cast<char>(value));
        }
        else if (value < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | value >> 6));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
        else if (value < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | value >> 12));
            out.push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | value >> 18));
            out.push_back(static_cast<char>(0x80 | (value >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    };
    // Stops at the first zero unit; any units after it are dropped.
    for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i)
    {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            // Joins a high and a low surrogate: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written as four bytes.
            put(0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            // A lone high or low surrogate becomes U+FFFD, which is three bytes in UTF-8.
            put(0xFFFD);
        }
        else
        {
            put(unit);
        }
    }
    return out;
}

} // namespace Platform::Sim
