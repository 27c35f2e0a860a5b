/*
 * Table-driven tests of the conversions between UTF-16 and UTF-8 in util. Each direction has one
 * table of texts that convert, and one table of texts that throw error::DataTemplate<7>, whose
 * what() text names the function and the kind of fault. u16tou8 takes a replacement byte for lone
 * low surrogates, and u8tou16 takes a replacement unit for malformed bytes. A last test drives the
 * unit-at-a-time decoder and encoder, whose state objects carry a surrogate half from one call to
 * the next.
 */
#include "ConsoleCapture.h"

#include "common/DataTemplate.h"
#include "common/UtfConversion.h"

#include <gtest/gtest.h>

namespace
{

// The first rows sit on the edges of the UTF-8 lengths: U+07FF is the largest two-byte value,
// U+0800 the smallest three-byte one, and the surrogate pairs take four bytes.
TEST(UtfConversionTest, Utf16ToUtf8Table)
{
    struct Case
    {
        std::u16string text;
        // The byte written for an unpaired low surrogate; with zero such a unit throws an encoding
        // error instead, as the errors table shows.
        char replacement;
        std::string expected;
    };
    const Case cases[] = {
        {u"abc", 0, "abc"},
        {std::u16string(1, 0x07FF), 0, "\xDF\xBF"},
        {std::u16string(1, 0x0800), 0, "\xE0\xA0\x80"},
        {std::u16string(1, 0xFFFD), 0, "\xEF\xBF\xBD"},
        {{0xD83D, 0xDE00}, 0, "\xF0\x9F\x98\x80"},
        {{0xDBFF, 0xDFFF}, 0, "\xF4\x8F\xBF\xBF"},
        // A lone low surrogate becomes the replacement byte.
        {{u'a', 0xDC00, u'b'},
         26,
         "a\x1A"
         "b"},
        // A zero unit ends the text and is not part of the result.
        {{u'a', 0, u'b'}, 0, "a"},
        {u"", 0, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(util::u16tou8(c.text, c.replacement), c.expected);
    }
}

// A high surrogate at the end is reported as incomplete, and one followed by anything but a low
// surrogate as a surrogate error, even when a replacement byte is given.
TEST(UtfConversionTest, Utf16ToUtf8Errors)
{
    struct Case
    {
        std::u16string text;
        char replacement;
        const char* expected;
    };
    const Case cases[] = {
        {{0xDC00}, 0, "7: util::u16tou8: encoding error"},
        {{u'a', 0xD83D}, 26, "7: util::u16tou8: string incomplete"},
        {{0xD83D, u'a'}, 26, "7: util::u16tou8: surrogate encoding error"},
        {{0xD83D, 0xD83D, 0xDE00}, 26, "7: util::u16tou8: surrogate encoding error"},
    };
    CommonTest::ConsoleCapture console;
    for (const auto& c : cases)
    {
        try
        {
            util::u16tou8(c.text, c.replacement);
            // Reached only when the conversion returned normally; any exception other than
            // DataTemplate<7> leaves the test and fails it.
            ADD_FAILURE() << "no error for " << c.expected;
        }
        catch (const error::DataTemplate<7>& e)
        {
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
}

// With R given, each byte of a malformed or overlong sequence becomes one R, and decoding resumes
// at the first byte that broke the sequence, so "\xE2\x41\x42" yields R, 'A', 'B'.
TEST(UtfConversionTest, Utf8ToUtf16Table)
{
    struct Case
    {
        std::string text;
        std::u16string expected;
    };
    // U+FFFD is the Unicode replacement character.
    const char16_t R = 0xFFFD;
    const Case cases[] = {
        {"abc", u"abc"},
        {"\x61\xC3", {u'a', R}},
        {"\x80\x41", {R, u'A'}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xC3\xA9", {0xE9}},
        {"\xE0\xA0\x80", {0x0800}},
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        // A missing continuation byte: decoding goes on with the next byte.
        {"\xE2\x41\x42", {R, u'A', u'B'}},
        // Overlong forms, encoded surrogates, values above U+10FFFF and bytes
        // that start no sequence are replaced.
        {"\xC0\xAF", {R, R}},
        {"\xE0\x80\xAF", {R, R, R}},
        {"\xF0\x80\x80\xAF", {R, R, R, R}},
        {"\xED\xA0\x80", {R, R, R}},
        {"\xF4\x90\x80\x80", {R, R, R, R}},
        {"\xF8\x41", {R, u'A'}},
        // A sequence cut off by the end of a longer text.
        {"ab\xF0\x9F", {u'a', u'b', R, R}},
        // A zero byte ends the text and is not part of the result.
        {std::string("a\0b", 3), u"a"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(util::u8tou16(c.text, R), c.expected) << c.text;
    }
}

TEST(UtfConversionTest, Utf8ToUtf16Errors)
{
    struct Case
    {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"\xC3", "7: util::u8tou16: string incomplete"},
        {"\xF0\x9F\x98", "7: util::u8tou16: string incomplete"},
        {"a\xFF", "7: util::u8tou16: encoding error"},
        {"\xE0\x80\x80", "7: util::u8tou16: encoding error"},
        {"\xF0\x41", "7: util::u8tou16: encoding error"},
    };
    CommonTest::ConsoleCapture console;
    for (const auto& c : cases)
    {
        try
        {
            // A zero replacement unit turns every malformed input into an exception, where the
            // table above would have put R.
            util::u8tou16(c.text, 0);
            ADD_FAILURE() << "no error for " << c.expected;
        }
        catch (const error::DataTemplate<7>& e)
        {
            EXPECT_STREQ(e.what(), c.expected);
        }
    }
    // With a replacement a short text is still incomplete.
    EXPECT_THROW(util::u8tou16("\xC3", 0xFFFD), error::DataTemplate<7>);
}

// The decoder returns a negative count together with the high surrogate. The caller passes the
// same four bytes again and gets the low surrogate and a count of 4. The encoder writes nothing
// for a high surrogate and keeps it in its state until the low one comes.
TEST(UtfConversionTest, UnitDecoderHandsOutSurrogatePairsInTwoSteps)
{
    util::Utf8DecoderState state;
    const char bytes[] = "\xF0\x9F\x98\x80";
    char16_t unit = 0;
    EXPECT_EQ(util::utf8ToUtf16Unit(unit, std::span<const char>(bytes, 4), state), -3);
    EXPECT_EQ(unit, 0xD83D);
    EXPECT_EQ(util::utf8ToUtf16Unit(unit, std::span<const char>(bytes, 4), state), 4);
    EXPECT_EQ(unit, 0xDE00);

    util::Utf16EncoderState encoder;
    char out[4];
    EXPECT_EQ(util::utf16UnitToUtf8(0xD83D, out, encoder), 0);
    // A zero unit with no output buffer resets the encoder, so the low surrogate that follows has
    // no partner and is refused with -1.
    EXPECT_EQ(util::utf16UnitToUtf8(0, nullptr, encoder), 1);
    EXPECT_EQ(util::utf16UnitToUtf8(0xDE00, out, encoder), -1) << "the reset dropped the high surrogate";
}

} // namespace
