#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Bytes to hexadecimal text and back.

namespace Common
{

// A byte from hexadecimal text: a "0x"/"0X" prefix (or one leading 'x'/'X')
// is dropped, then at most the last two characters are read from the end
// backwards, stopping at the first one that is not a hexadecimal digit
// ("ABC" gives 0xBC, "G1" gives 1, "1G" gives 0).
std::uint8_t hexToByte(std::string_view text);

// Bytes from hexadecimal text cut into two-character pieces from its start
// (an odd last character is a piece of its own), each read by hexToByte.
std::string hexToBytes(std::string_view text);

// Result codes of parseHex32.
enum ParseHex32Result : int
{
    ParseHex32Ok = 0,
    ParseHex32Empty = 1,
    ParseHex32TooLong = 2,
    ParseHex32NotHex = 4,
};

// One to eight hexadecimal digits (either case, no prefix; the text ends at
// its first zero character) to a 32-bit number. On a character that is not a
// digit, `out` holds the value of the digits after it.
int parseHex32(std::string_view text, std::uint32_t& out);

} // namespace Common

// Two upper-case hexadecimal digits, high nybble first.
std::string byteToHexString(std::uint8_t byte);

// Eight upper-case hexadecimal digits, most significant byte first.
std::string uint32ToHexString(std::uint32_t value);
// The bytes' two-digit texts in order, with the separator between neighbours.
std::string bytesToHexString(std::span<const std::uint8_t> bytes, std::string_view separator);
// The same over count bytes at `bytes`; a null pointer gives the empty text.
std::string bytesToHexString(const std::uint8_t* bytes, std::size_t count, std::string_view separator);

// Fills the buffer from the two-character pieces of the text: byte i is
// hexToByte of the characters at 2i, for every i below both half the text's
// length (rounded down) and the buffer's size.
void hexTextToBytes(std::string_view text, std::span<std::uint8_t> buffer);
