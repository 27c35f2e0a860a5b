/*
 * Tests the text and number conversions. It covers decimal and hexadecimal formatting and parsing,
 * trimming, version texts read as numbers, unbounded formatting, and the executable path cut to
 * 258 characters. Most tests run a table of cases through one function and check the result of
 * each. The parsers are lenient: they skip leading blanks, stop at trailing text, and yield 0 or
 * an unchanged output when no digits are read.
 */
#include "common/ExecutablePath.h"
#include "common/Format.h"
#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "common/ToString.h"
#include "common/VersionText.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

TEST(NumberText, FormatsDecimal)
{
    EXPECT_EQ(Common::intToString(-7), "-7");
    EXPECT_EQ(Common::intToString(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(Common::ucharToString(255), "255");
    EXPECT_EQ(Common::toString<unsigned short>(65535), "65535");
    EXPECT_EQ(Common::uintToString(4294967295u), "4294967295");
    EXPECT_EQ(uint64ToString(0), "0");
    EXPECT_EQ(uint64ToString(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(Common::doubleToString(1.5), "1.500000");
    EXPECT_EQ(Common::doubleToString(75), "75.000000");
    EXPECT_EQ(Common::floatToString(0.25f), "0.250000");
    // The largest double prints in full (309 digits and six decimals).
    EXPECT_EQ(Common::doubleToString(std::numeric_limits<double>::max()).size(), 316u);
    // A null pointer converts to an empty string.
    EXPECT_EQ(Common::cstrToString(nullptr), "");
    EXPECT_EQ(Common::cstrToString("abc"), "abc");
}

TEST(NumberText, ParsesLenientlyInTheResultWidth)
{
    struct Case
    {
        const char* text;
        int asInt;
        std::uint16_t asShort;
        std::uint8_t asByte;
        std::int64_t asInteger;
    };
    // Leading blanks and a sign are skipped, trailing text is ignored, and text without digits
    // gives 0. Results keep only the bits of their width: 70000 is 4464 as 16 bits (70000 - 65536)
    // and 112 as 8 bits, and -12 is 65524 and 244. 2^32 gives 0 in every width except the 64-bit
    // one, and 2^63 wraps to the 64-bit minimum.
    const Case cases[] = {
        {"42", 42, 42, 42, 42},
        {"  -12abc", -12, 65524, 244, -12},
        {" \t42x", 42, 42, 42, 42},
        {"+7", 7, 7, 7, 7},
        {"", 0, 0, 0, 0},
        {"abc", 0, 0, 0, 0},
        {"-", 0, 0, 0, 0},
        {"+-5", 0, 0, 0, 0},
        {"70000", 70000, 4464, 112, 70000},
        {"-1", -1, 65535, 255, -1},
        {"263", 263, 263, 7, 263},
        {"4294967296", 0, 0, 0, 4294967296},
        {"9223372036854775808", 0, 0, 0, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Common::stringToInt(c.text), c.asInt);
        // The out-parameter forms start at 1, so the test can see that they write even when the
        // result is 0.
        std::uint16_t shortOut = 1;
        Common::stringToShort(shortOut, c.text);
        EXPECT_EQ(shortOut, c.asShort);
        EXPECT_EQ(Common::stringToShort(c.text), c.asShort);
        EXPECT_EQ(Common::stringToShortValue(c.text), c.asShort);
        std::uint8_t byteOut = 1;
        Common::stringToChar(byteOut, c.text);
        EXPECT_EQ(byteOut, c.asByte);
        EXPECT_EQ(Common::stringToUInt8(c.text), c.asByte);
        std::int64_t integerOut = 1;
        parseInteger(integerOut, c.text);
        EXPECT_EQ(integerOut, c.asInteger);
        EXPECT_EQ(parseInteger(c.text), c.asInteger);
    }
}

TEST(NumberText, ReadsUpToAMaximumWithoutWrapping)
{
    constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
    struct Case
    {
        const char* text;
        std::uint64_t maximum;
        std::optional<std::uint64_t> value;
    };
    // A value above the maximum gives nullopt rather than a wrapped number. Text with no digits
    // gives 0, not nullopt. "-0" is accepted as 0, but "-1" is refused, and reading stops at the
    // first non-digit ("3x9" is 3).
    const Case cases[] = {
        {"4294967", 4294967, 4294967},
        {"4294968", 4294967, std::nullopt},
        {" \t30x", 4294967, 30},
        {"+7", 10, 7},
        {"abc", 10, 0},
        {"-0", 10, 0},
        {"-1", 10, std::nullopt},
        {"18446744073709551615", Largest, Largest},
        {"18446744073709551616", Largest, std::nullopt},
        {"4294967296", 4294967295u, std::nullopt},
        // Maxima below 9: a digit above the maximum is refused, never
        // wrapped into a bound that lets it through.
        {"9", 8, std::nullopt},
        {"8", 8, 8},
        {"09", 8, std::nullopt},
        {"08", 8, 8},
        {"1", 0, std::nullopt},
        {"0", 0, 0},
        {"5", 4, std::nullopt},
        {"10", 9, std::nullopt},
        {"9", 9, 9},
        {"12", 5, std::nullopt},
        {"3x9", 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Common::leadingDecimalUpTo(c.text, c.maximum), c.value);
    }
}

TEST(NumberText, RoundsToMultiplesOfFive)
{
    // Remainders 0 to 2 round down and 3 to 4 round up: 12 gives 10 and 13 gives 15. 253 reaches
    // 255, and 255 stays 255.
    const std::pair<std::uint8_t, int> cases[] = {{0, 0},     {1, 0},     {2, 0},    {3, 5},     {4, 5},
                                                  {5, 5},     {12, 10},   {13, 15},  {250, 250}, {252, 250},
                                                  {253, 255}, {254, 255}, {255, 255}};
    for (const auto& [value, rounded] : cases)
    {
        EXPECT_EQ(Common::roundToFive(value), rounded) << int(value);
    }
}

TEST(HexText, BytesToText)
{
    EXPECT_EQ(byteToHexString(0x0A), "0A");
    EXPECT_EQ(byteToHexString(0xA0), "A0");
    EXPECT_EQ(byteToHexString(0xFF), "FF");
    // Hex digits are uppercase, and the separator goes only between bytes. A null pointer or a
    // zero count gives an empty string.
    const std::uint8_t bytes[] = {0x50, 0x01};
    EXPECT_EQ(bytesToHexString(bytes, ":"), "50:01");
    EXPECT_EQ(bytesToHexString(bytes, ""), "5001");
    EXPECT_EQ(bytesToHexString(bytes, 1, ", "), "50");
    EXPECT_EQ(bytesToHexString(nullptr, 4, ":"), "");
    EXPECT_EQ(bytesToHexString(bytes, 0, ":"), "");
    EXPECT_EQ(uint32ToHexString(0x00EF0A01), "00EF0A01");
    EXPECT_EQ(uint32ToHexString(0xFFFFFFFF), "FFFFFFFF");
}

TEST(HexText, TextToByte)
{
    // As the cases show, a non-hex character drops what was read before it ("G1" is 1, "1G" is 0),
    // and only the last two digits survive in the byte ("ABC" is 0xBC, "0x123" is 0x23).
    const std::pair<const char*, int> cases[] = {
        {"0x1F", 0x1F}, {"0X1f", 0x1F}, {"x5", 5}, {"X", 0},     {"ABC", 0xBC},   {"G1", 1},
        {"1G", 0},      {"0x", 0},      {"", 0},   {"ff", 0xFF}, {"0x123", 0x23}, {"7", 7},
    };
    for (const auto& [text, value] : cases)
    {
        EXPECT_EQ(Common::hexToByte(text), value) << text;
    }
}

TEST(HexText, TextToBytes)
{
    // Digits are read in pairs, and a lone trailing digit forms its own byte (A gives 0x0A). "zz"
    // and "1G" each become 0.
    EXPECT_EQ(Common::hexToBytes("0102A"), std::string("\x01\x02\x0A", 3));
    EXPECT_EQ(Common::hexToBytes("zz1G"), std::string("\x00\x00", 2));
    EXPECT_EQ(Common::hexToBytes(""), "");

    struct Case
    {
        const char* text;
        std::size_t bufferSize;
        std::vector<std::uint8_t> expected;
    };
    // Only as many bytes as the buffer holds are written. In "A1B" the lone trailing B leaves its
    // byte at 0, and a zero-size buffer takes nothing.
    const Case cases[] = {
        {"A1B2C3", 2, {0xA1, 0xB2}},
        {"A1B", 5, {0xA1, 0, 0, 0, 0}},
        {"A1B2", 0, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> buffer(c.bufferSize, 0);
        hexTextToBytes(c.text, buffer);
        EXPECT_EQ(buffer, c.expected) << c.text;
    }
}

TEST(HexText, ParsesThirtyTwoBitValues)
{
    struct Case
    {
        std::string text;
        int result;
        std::uint32_t value;
    };
    // The value is written for results 0 and 4 and left at its old 99 for results 1 and 2. Reading
    // stops at an embedded NUL ("1F" then NUL gives 0x1F), and nine digits give result 2.
    const Case cases[] = {
        {"FFFFFFFF", 0, 0xFFFFFFFF},
        {"1a2B", 0, 0x1A2B},
        {"0", 0, 0},
        {"123456789", 2, 99},
        {"", 1, 99},
        {std::string("\0"
                     "12",
                     3),
         1, 99},
        {std::string("1F\0"
                     "zz",
                     5),
         0, 0x1F},
        {"12G4", 4, 4},
        {"0x1F", 4, 0x1F},
    };
    for (const Case& c : cases)
    {
        std::uint32_t value = 99;
        EXPECT_EQ(Common::parseHex32(c.text, value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(Text, TrimsAndConverts)
{
    // Common::trim strips blanks, tabs, CR, LF and NULs from both ends, but not the 0xA0 byte.
    const std::string padded = std::string(" \t\0x y\r\n\0", 9);
    EXPECT_EQ(Common::trim(padded), "x y");
    EXPECT_EQ(Common::trimLeft(padded), std::string("x y\r\n\0", 6));
    EXPECT_EQ(Common::trimRight(padded), std::string(" \t\0x y", 6));
    EXPECT_EQ(Common::trim(std::string("  \0 \0", 5)), "");
    EXPECT_EQ(Common::trim(""), "");
    EXPECT_EQ(Common::trim("\xA0x\xA0"), "\xA0x\xA0");

    // util::trim strips only spaces, so tabs stay.
    EXPECT_EQ(util::trim("\t a \t"), "\t a \t");
    EXPECT_EQ(util::trim("  a b  "), "a b");
    EXPECT_EQ(util::trim("   "), "");
    EXPECT_EQ(util::trim(""), "");

    // Only ASCII letters change, and 0xE9 is kept as is.
    EXPECT_EQ(Common::toUpper("abc-Z\xE9"), "ABC-Z\xE9");

    std::string a = "first";
    std::string b = "second";
    Common::swap(a, b);
    EXPECT_EQ(a, "second");
    EXPECT_EQ(b, "first");
}

TEST(Text, VersionFromBytesKeepsDigitsAndDots)
{
    // Only digits and dots are kept: the NUL is dropped from between them.
    const std::uint8_t revision[] = {'1', '.', 0x00, '2'};
    EXPECT_EQ(Common::versionFromBytes(revision), "1.2");
    const std::uint8_t noise[] = {'v', ' ', 0xFF};
    EXPECT_EQ(Common::versionFromBytes(noise), "");
    EXPECT_EQ(Common::versionFromBytes({}), "");
}

TEST(Text, FormatHasNoLengthLimit)
{
    EXPECT_EQ(util::format("%s-%04d", "id", 12), "id-0012");
    const std::string longText(5000, 'q');
    // 5000 characters plus the two brackets give 5002, so the output is not cut to any fixed
    // buffer.
    EXPECT_EQ(util::format("[%s]", longText.c_str()).size(), 5002u);
    EXPECT_EQ(util::format("%s", ""), "");
}

TEST(ExecutablePath, IsTheHostProgramPathCutTo258Characters)
{
    // The host program path is saved and restored, so later tests see it unchanged.
    const std::string saved = Platform::Process::hostProgramPath();
    Platform::Process::setHostProgramPath("/opt/host/setup");
    EXPECT_EQ(Common::getExecutablePath(), "/opt/host/setup");
    Platform::Process::setHostProgramPath("/" + std::string(300, 'p'));
    // 1 slash plus 257 characters is the 258-character limit.
    EXPECT_EQ(Common::getExecutablePath(), "/" + std::string(257, 'p'));
    Platform::Process::setHostProgramPath(saved);
}

TEST(VersionTextTest, ReadsVersionsByOneRule)
{
    // Without a dot, the first two digits form the integer part: "0150" is 01.50 and "12345" is
    // 12.345. A text with a dot is read as written. "1e300" overflows a float to infinity.
    const std::pair<const char*, float> cases[] = {
        {"0150", 1.5f},
        {"0214", 2.14f},
        {"150", 15.0f},
        {"12345", 12.345f},
        {"1.50", 1.5f},
        {"15", 15.0f},
        {"", 0.0f},
        {"abc", 0.0f},
        {"1e300", std::numeric_limits<float>::infinity()},
        // Only decimal numbers: no hexadecimal, infinity or not-a-number words.
        {"0x1F", 0.0f},
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"-inf", 0.0f}};
    for (const auto& [text, value] : cases)
    {
        EXPECT_FLOAT_EQ(Common::versionTextToFloat(text), value) << text;
    }
    EXPECT_TRUE(
        Common::versionsEqual(Common::versionTextToFloat("0150"), Common::versionTextToFloat("1.50")));
    EXPECT_TRUE(Common::versionLower(Common::versionTextToFloat("0149"), Common::versionTextToFloat("1.50")));
    // A difference as small as 0.000001 does not count as lower.
    EXPECT_FALSE(Common::versionLower(1.5f, 1.500001f));
    EXPECT_FALSE(Common::versionLower(1.5f, 1.5f));
}

// Version texts read as numbers: the leading decimal number and nothing else.
struct LeadingNumberCase
{
    const char* name;
    const char* text;
    float value;
};

// Makes gtest print a case by its name.
void PrintTo(const LeadingNumberCase& c, std::ostream* out)
{
    *out << c.name;
}

class LeadingDecimalNumber : public ::testing::TestWithParam<LeadingNumberCase>
{
};

TEST_P(LeadingDecimalNumber, ReadsTheNumberTheTextBeginsWith)
{
    const LeadingNumberCase& c = GetParam();
    const float value = Common::leadingDecimalNumber(c.text);
    // Infinite expectations are compared exactly rather than within EXPECT_FLOAT_EQ's tolerance.
    if (std::isinf(c.value))
    {
        EXPECT_EQ(value, c.value);
    }
    else
    {
        EXPECT_FLOAT_EQ(value, c.value);
    }
}

// Each case's name becomes its test name, so names must be unique identifiers. The cases show that
// an exponent without digits is ignored ("7e" is 7), and that out-of-range exponents give
// ±infinity or 0.
INSTANTIATE_TEST_SUITE_P(
    NumberText, LeadingDecimalNumber,
    ::testing::Values(
        LeadingNumberCase{"Plain", "4.50", 4.5f}, LeadingNumberCase{"Lower", "4.48", 4.48f},
        LeadingNumberCase{"TrailingText", "2.04b (build 7)", 2.04f},
        LeadingNumberCase{"LeadingBlanksAndSign", "  -1.5", -1.5f},
        LeadingNumberCase{"NoIntegerPart", ".5", 0.5f}, LeadingNumberCase{"Exponent", "1.5e2", 150.0f},
        LeadingNumberCase{"ExponentWithoutDigits", "7e", 7.0f}, LeadingNumberCase{"NotANumber", "abc", 0.0f},
        LeadingNumberCase{"Empty", "", 0.0f}, LeadingNumberCase{"SignAlone", "-", 0.0f},
        LeadingNumberCase{"DotAlone", ".", 0.0f}, LeadingNumberCase{"HexadecimalIsNotRead", "0x1A", 0.0f},
        LeadingNumberCase{"InfinityWordIsNotRead", "inf", 0.0f},
        LeadingNumberCase{"BeyondSinglePrecision", "1e39", std::numeric_limits<float>::infinity()},
        LeadingNumberCase{"BeyondDoublePrecision", "-1e400", -std::numeric_limits<float>::infinity()},
        LeadingNumberCase{"TinyExponent", "1e-400", 0.0f}),
    [](const ::testing::TestParamInfo<LeadingNumberCase>& info) { return std::string(info.param.name); });

} // namespace
