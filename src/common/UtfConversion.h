#pragma once

#include <span>
#include <string>
#include <string_view>

namespace util
{

// State of one UTF-16 to UTF-8 conversion: a high surrogate waiting for its
// low one (0 for none).
struct Utf16EncoderState
{
    char16_t pendingHigh = 0;
};

// State of one UTF-8 to UTF-16 conversion: the first unit of a surrogate pair
// was given, the second is still to come.
struct Utf8DecoderState
{
    bool secondUnitPending = false;
};

// Encodes one UTF-16 unit into out (room for 4 bytes). Answers the number of
// bytes written (1 to 4, 4 for a low surrogate completing a stored high one),
// 0 when a high surrogate was stored in the state, -1 for a low surrogate
// without a stored high one. With no output buffer it resets the state and
// answers 1.
int utf16UnitToUtf8(char16_t unit, char* out, Utf16EncoderState& state);

// Decodes the UTF-8 sequence at the start of bytes into one UTF-16 unit.
// Answers the number of bytes used (1 to 4), 0 for a zero byte, -1 for a bad
// sequence (no lead byte, a missing continuation byte, an overlong form, an
// encoded surrogate or a value above U+10FFFF), -2 when bytes ends inside the
// sequence, -3 when the high surrogate of a four-byte sequence was written:
// decoding the same bytes again writes the low one and answers 4.
int utf8ToUtf16Unit(char16_t& out, std::span<const char> bytes, Utf8DecoderState& state);

// UTF-16 to UTF-8, up to the first zero unit (not included). A low surrogate
// without a high one becomes the replacement byte; with replacement 0 it
// raises error::DataTemplate<7>, as does a high surrogate that is not
// followed by a low one.
std::string u16tou8(std::u16string_view text, char replacement);

// UTF-8 to UTF-16, up to the first zero byte (not included). A bad sequence
// becomes one replacement unit and decoding goes on with the next byte; with
// replacement 0 it raises error::DataTemplate<7>. A text shorter than the
// sequence its first byte announces raises "string incomplete".
std::u16string u8tou16(std::string_view text, char16_t replacement);

} // namespace util
