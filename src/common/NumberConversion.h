#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers to decimal text and decimal text to numbers.
//
// Every parser here reads the same way and never fails: leading white space
// is skipped, one optional '+' or '-' is taken, then decimal digits are
// accumulated up to the first other character in the width of the result
// (an overflow wraps). A '-' negates the result in that width (-5 read as an
// unsigned 16-bit number is 65531). A text without digits gives 0.
//
// The text of any number type is also Common::toString<T> (ToString.h).
// Where outside input must be a number, strictDecimal says whether it is one.

namespace Common
{

std::string intToString(int value);             // "%d"
std::string ucharToString(unsigned char value); // "%u"
std::string uintToString(unsigned int value);   // "%u"
std::string floatToString(float value);         // "%f"
std::string doubleToString(double value);       // "%f"

void stringToChar(std::uint8_t& out, std::string_view text);
std::uint8_t stringToUInt8(std::string_view text);
void stringToShort(std::uint16_t& out, std::string_view text);
std::uint16_t stringToShort(std::string_view text);
std::uint16_t stringToShortValue(std::string_view text);
int stringToInt(std::string_view text);
// A decimal number that fits 32 bits unsigned with nothing but blanks around
// it; none for anything else (no sign, no other character, no overflow).
std::optional<std::uint32_t> strictDecimal(std::string_view text);
// The number a text begins with, read by the rule above but without
// wrapping; none when it is negative or above the maximum.
std::optional<std::uint64_t> leadingDecimalUpTo(std::string_view text, std::uint64_t maximum);

// The byte moved to the nearest multiple of 5: remainders 1 and 2 go down,
// 3 and 4 go up (253 and 254 give 255).
int roundToFive(std::uint8_t value);

// The number a text begins with, as firmware version texts are compared: white
// space, one optional sign, decimal digits with at most one decimal point, and
// an optional exponent ('e' or 'E', an optional sign, digits); the rest of the
// text is ignored. Only decimal numbers are read (no hexadecimal, infinity or
// not-a-number words). A text that does not begin with a number gives 0; a
// number beyond the single-precision range gives an infinity of its sign.
float leadingDecimalNumber(std::string_view text);

} // namespace Common

std::string uint64ToString(unsigned long long value);

void parseInteger(std::int64_t& out, std::string_view text);
std::int64_t parseInteger(std::string_view text);
