/*
 * Implements the number-to-text helpers through util::format, and the text-to-number parsers. The
 * wrapping parsers all go through parseDecimal, which reads in an unsigned type of the result's
 * width and leaves signed results to a cast. strictDecimal relies on std::from_chars to refuse
 * anything but a bare number. leadingDecimalNumber and leadingDecimalUpTo scan the text by hand
 * before converting, so trailing text is ignored and the range is checked.
 */
#include "common/NumberConversion.h"

#include "common/Format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{

// Moves past the white space and the sign before the digits of a decimal
// number; true for a '-'.
bool skipToDigits(std::string_view text, std::size_t& i)
{
    // White space is skipped only before the sign, so "- 5" has no digits after the sign and reads
    // as 0.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

// Reads a decimal number in the unsigned type U (see the header for the rule).
template <class U>
U parseDecimal(std::string_view text)
{
    static_assert(std::is_unsigned_v<U>);
    std::size_t i = 0;
    const bool negative = skipToDigits(text, i);
    U value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // The product is taken in unsigned int and cut to U, so overflow wraps: "300" read as 8
        // bits gives 300 mod 256 = 44.
        value = static_cast<U>(value * 10u + static_cast<unsigned>(text[i] - '0'));
    }
    // Negation is done modulo the width of U: "-1" read as 8 bits gives 255.
    return negative ? static_cast<U>(0u - value) : value;
}

} // namespace

namespace Common
{

std::string intToString(int value)
{
    return util::format("%d", value);
}

std::string ucharToString(unsigned char value)
{
    return util::format("%u", static_cast<unsigned>(value));
}

std::string uintToString(unsigned int value)
{
    return util::format("%u", value);
}

std::string floatToString(float value)
{
    return util::format("%f", static_cast<double>(value));
}

std::string doubleToString(double value)
{
    return util::format("%f", value);
}

void stringToChar(std::uint8_t& out, std::string_view text)
{
    out = parseDecimal<std::uint8_t>(text);
}

std::uint8_t stringToUInt8(std::string_view text)
{
    return parseDecimal<std::uint8_t>(text);
}

void stringToShort(std::uint16_t& out, std::string_view text)
{
    out = parseDecimal<std::uint16_t>(text);
}

std::uint16_t stringToShort(std::string_view text)
{
    return parseDecimal<std::uint16_t>(text);
}

std::uint16_t stringToShortValue(std::string_view text)
{
    return parseDecimal<std::uint16_t>(text);
}

int stringToInt(std::string_view text)
{
    // Read in 32 unsigned bits and cast, so "-1" gives -1 and "3000000000" gives -1294967296.
    return static_cast<int>(parseDecimal<std::uint32_t>(text));
}

std::optional<std::uint32_t> strictDecimal(std::string_view text)
{
    // Only spaces count as blanks, not tabs; an empty or all-blank text has no number.
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string_view::npos)
    {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars takes no sign for an unsigned type and reports overflow, and ptr != end refuses
    // anything left over, as in "12a" or "1 2".
    if (ec != std::errc() || ptr != end)
    {
        return std::nullopt;
    }
    return value;
}

int roundToFive(std::uint8_t value)
{
    // Example: 7 has remainder 2 and gives 5; 8 has remainder 3 and gives 10.
    const int remainder = value % 5;
    return remainder <= 2 ? value - remainder : value + (5 - remainder);
}

} // namespace Common

std::string uint64ToString(unsigned long long value)
{
    return util::format("%llu", value);
}

float Common::leadingDecimalNumber(std::string_view text)
{
    std::size_t i = 0;
    auto isDigit = [&text](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    const bool negative = skipToDigits(text, i);
    // The sign is applied afterwards, so from_chars is handed the text from the first digit or
    // point; it would refuse a leading '+'.
    const std::size_t start = i;
    std::size_t digits = 0;
    for (; isDigit(i); ++i, ++digits)
    {
    }
    if (i < text.size() && text[i] == '.')
    {
        for (++i; isDigit(i); ++i, ++digits)
        {
        }
    }
    // Digits before and after the point are counted together, so "." gives 0 while ".5" and "5."
    // are numbers.
    if (digits == 0)
    {
        return 0.0f;
    }
    std::size_t end = i;
    // An exponent is included only when digits follow it: in "2e" or "2e+" the number ends before
    // the 'e' and reads as 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        std::size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
        {
            ++exponent;
        }
        if (isDigit(exponent))
        {
            for (end = exponent; isDigit(end); ++end)
            {
            }
        }
    }
    double value = 0.0;
    const std::from_chars_result parsed =
        std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
    // Example: "1e400" gives an infinity and "1e-400" gives 0.
    if (parsed.ec == std::errc::result_out_of_range)
    {
        // Too large gives an infinity, too small (an exponent far below) zero.
        const std::string_view mantissa = text.substr(start, end - start);
        const std::size_t e = mantissa.find_first_of("eE");
        value = e != std::string_view::npos && e + 1 < mantissa.size() && mantissa[e + 1] == '-'
                    ? 0.0
                    : std::numeric_limits<double>::infinity();
    }
    if (negative)
    {
        value = -value;
    }
    // A value inside the double range can still exceed float, as "1e39" does; it becomes an
    // infinity with the value's sign.
    if (std::fabs(value) > std::numeric_limits<float>::max())
    {
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
    }
    return static_cast<float>(value);
}

std::optional<std::uint64_t> Common::leadingDecimalUpTo(std::string_view text, std::uint64_t maximum)
{
    std::size_t i = 0;
    const bool negative = skipToDigits(text, i);
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // A digit above the maximum is refused before maximum - digit could
        // wrap.
        if (digit > maximum || value > (maximum - digit) / 10)
        {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    if (negative && value != 0)
    {
        return std::nullopt;
    }
    return value;
}

void parseInteger(std::int64_t& out, std::string_view text)
{
    // Read in 64 unsigned bits and cast, so "-5" gives -5.
    out = static_cast<std::int64_t>(parseDecimal<std::uint64_t>(text));
}

std::int64_t parseInteger(std::string_view text)
{
    return static_cast<std::int64_t>(parseDecimal<std::uint64_t>(text));
}
