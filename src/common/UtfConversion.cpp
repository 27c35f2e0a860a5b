/*
 * Converts between UTF-16 and UTF-8 one unit or sequence at a time, carrying surrogate state
 * between calls; u16tou8 and u8tou16 loop over whole strings with these steps, turning bad input
 * into a replacement or a raised encoding error.
 */
#include "common/UtfConversion.h"

#include "common/DataTemplate.h"

#include <algorithm>
#include <cerrno>

namespace util
{
namespace
{

bool isHighSurrogate(char32_t value)
{
    return value >= 0xD800 && value <= 0xDBFF;
}

bool isLowSurrogate(char32_t value)
{
    return value >= 0xDC00 && value <= 0xDFFF;
}

// Continuation bytes have the bit pattern 10xxxxxx.
bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

int utf16UnitToUtf8(char16_t unit, char* out, Utf16EncoderState& state)
{
    if (out == nullptr)
    {
        state.pendingHigh = 0;
        return 1;
    }
    char16_t high = state.pendingHigh;
    // A stored high surrogate lasts one call: any unit after it clears it, so only an immediately
    // following low surrogate can pair with it.
    state.pendingHigh = 0;
    if (unit < 0x80)
    {
        out[0] = static_cast<char>(unit);
        return 1;
    }
    // Two bytes hold 11 bits; for example U+00E9 gives 0xC3 0xA9.
    if (unit < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (unit >> 6));
        out[1] = static_cast<char>(0x80 | (unit & 0x3F));
        return 2;
    }
    if (isHighSurrogate(unit))
    {
        state.pendingHigh = unit;
        return 0;
    }
    if (isLowSurrogate(unit))
    {
        if (high == 0)
        {
            return -1;
        }
        // For example 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0
        // 9F 98 80.
        char32_t value = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00);
        out[0] = static_cast<char>(0xF0 | (value >> 18));
        out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (value & 0x3F));
        return 4;
    }
    // The remaining units, 0x800 to 0xFFFF outside the surrogate range, take three bytes.
    out[0] = static_cast<char>(0xE0 | (unit >> 12));
    out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    return 3;
}

int utf8ToUtf16Unit(char16_t& out, std::span<const char> bytes, Utf8DecoderState& state)
{
    if (bytes.empty())
    {
        return -2;
    }
    auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead == 0)
    {
        out = 0;
        return 0;
    }
    if (lead < 0x80)
    {
        out = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    if (lead >= 0xC0 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF7)
    {
        length = 4;
        value = lead & 0x07;
    }
    else
    {
        // Lead bytes 0x80 to 0xBF, which are continuation bytes, and 0xF8 to 0xFF start no
        // sequence.
        errno = EILSEQ;
        return -1;
    }
    // The bytes present are checked before the length, so a wrong byte inside a cut-off sequence
    // answers -1, not -2.
    std::size_t present = std::min(length, bytes.size());
    for (std::size_t i = 1; i < present; ++i)
    {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (!isContinuation(byte))
        {
            return -1;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    if (present < length)
    {
        return -2;
    }
    // The shortest form only, and no surrogate code points.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // smallest is indexed by length: C0 80 decodes to 0, below 0x80 for two bytes, so it is
    // rejected as overlong.
    if (value < smallest[length] || value > 0x10FFFF || isHighSurrogate(value) || isLowSurrogate(value))
    {
        return -1;
    }
    if (length < 4)
    {
        out = static_cast<char16_t>(value);
        return static_cast<int>(length);
    }
    // For example F0 9F 98 80 gives 0x1F600 - 0x10000 = 0xF600; the first call writes 0xD800 +
    // 0x3D = 0xD83D, the second 0xDC00 + 0x200 = 0xDE00.
    value -= 0x10000;
    if (!state.secondUnitPending)
    {
        out = static_cast<char16_t>(0xD800 + (value >> 10));
        state.secondUnitPending = true;
        return -3;
    }
    out = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    state.secondUnitPending = false;
    return 4;
}

std::string u16tou8(std::u16string_view text, char replacement)
{
    using EncodingError = error::DataTemplate<error::DataEncodingError>;
    std::string result;
    Utf16EncoderState state;
    char bytes[4];
    for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i)
    {
        int count = utf16UnitToUtf8(text[i], bytes, state);
        // A high surrogate needs the very next unit to complete it as a low surrogate; the
        // replacement is never used for this case.
        if (count == 0)
        {
            if (i + 1 == text.size())
            {
                EncodingError::raise("util::u16tou8: string incomplete");
            }
            count = utf16UnitToUtf8(text[++i], bytes, state);
            if (count != 4)
            {
                EncodingError::raise("util::u16tou8: surrogate encoding error");
            }
        }
        if (count < 0)
        {
            if (replacement == 0)
            {
                EncodingError::raise("util::u16tou8: encoding error");
            }
            result += replacement;
            continue;
        }
        result.append(bytes, static_cast<std::size_t>(count));
    }
    return result;
}

std::u16string u8tou16(std::string_view text, char16_t replacement)
{
    using EncodingError = error::DataTemplate<error::DataEncodingError>;
    std::u16string result;
    Utf8DecoderState state;
    std::size_t position = 0;
    while (position < text.size())
    {
        std::span<const char> rest(text.data() + position, text.size() - position);
        char16_t unit = 0;
        int used = utf8ToUtf16Unit(unit, rest, state);
        if (used == 0)
        {
            break;
        }
        // Only a sequence cut off at the very start raises; one cut off later falls to the
        // bad-sequence branch below.
        if (used == -2 && position == 0)
        {
            EncodingError::raise("util::u8tou16: string incomplete");
        }
        if (used < 0 && used != -3)
        {
            if (replacement == 0)
            {
                EncodingError::raise("util::u8tou16: encoding error");
            }
            result += replacement;
            // A bad sequence moves on by one byte: for E0 followed by 'A', the lead gives one
            // replacement and 'A' is then decoded on its own.
            ++position;
            continue;
        }
        if (used == -3)
        {
            result += unit;
            // The same bytes are decoded again with the pending state set, which yields the low
            // surrogate and the length 4 for the advance.
            used = utf8ToUtf16Unit(unit, rest, state);
            if (used != 4)
            {
                EncodingError::raise("util::u8tou16: surrogate encodong error");
            }
        }
        result += unit;
        position += static_cast<std::size_t>(used);
    }
    return result;
}

} // namespace util
