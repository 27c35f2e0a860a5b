/*
 * Checks the case-insensitive search and compare, substring, trim and case helpers of CStr, and
 * the lend-and-release use of its buffer. getBuffer hands out a writable char16_t array, and
 * releaseBuffer takes the text back either up to a terminator or up to a given length. Copies made
 * while a buffer is lent are checked to hold only the text.
 */
#include "xml/CStr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{

TEST(CStrTest, FindNoCase)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        const char16_t* search;
        std::ptrdiff_t expected;
    };
    // The hardware id case finds "&rev" at index 21, where "&REV" starts; an empty search text
    // matches at 0, while a null one gives -1.
    const Case cases[] = {
        {"revision in a hardware id", u"PCI\\VEN_1234&DEV_5678&REV_01", u"&rev", 21},
        {"same case", u"PCI\\VEN_1234", u"VEN", 4},
        {"empty search text", u"abc", u"", 0},
        {"absent", u"abc", u"abd", -1},
        {"longer than the text", u"ab", u"abc", -1},
        {"null search text", u"abc", nullptr, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CStr(c.text).findNoCase(c.search), c.expected);
    }
}

TEST(CStrTest, CompareNoCase)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        const char16_t* other;
        int expectedSign;
    };
    const Case cases[] = {
        {"equal ignoring case", u"Shift_JIS", u"SHIFT_jis", 0},
        {"both empty", u"", u"", 0},
        {"smaller", u"abc", u"ABD", -1},
        {"greater", u"abd", u"ABC", 1},
        {"prefix is smaller", u"ab", u"ABC", -1},
        {"longer is greater", u"abc", u"AB", 1},
        {"null text", u"abc", nullptr, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int result = CStr(c.text).compareNoCase(c.other);
        // Only the sign is compared, so any positive or negative result passes.
        EXPECT_EQ((result > 0) - (result < 0), c.expectedSign);
    }
    // For a null argument the result must be exactly 1, not just positive.
    EXPECT_EQ(CStr(u"abc").compareNoCase(nullptr), 1);
}

TEST(CStrTest, Mid)
{
    CStr text(u"abcde");
    // A length running past the end is cut at the end; a start equal to the length gives an empty
    // string.
    EXPECT_EQ(text.mid(2, 10), u"cde");
    EXPECT_EQ(text.mid(1, 2), u"bc");
    EXPECT_EQ(text.mid(5, 1), u"");
    // A start past the end must throw std::out_of_range with this message; returning normally
    // fails the test.
    try
    {
        text.mid(6, 1);
        FAIL() << "a start beyond the end must fail";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "invalid string position");
    }
}

TEST(CStrTest, TrimAndCase)
{
    CStr text(u" \t\r\n Mixed Text_1 \n\t");
    // trimRight removes trailing blanks, tabs and line breaks and leaves the leading ones for
    // trimLeft.
    text.trimRight();
    EXPECT_EQ(text, u" \t\r\n Mixed Text_1");
    text.trimLeft();
    EXPECT_EQ(text, u"Mixed Text_1");
    text.makeUpper();
    EXPECT_EQ(text, u"MIXED TEXT_1");
    text.makeLower();
    EXPECT_EQ(text, u"mixed text_1");

    // A string of blanks alone trims to empty.
    CStr blank(u" \t ");
    blank.trimLeft();
    EXPECT_EQ(blank, u"");
}

TEST(CStrTest, ReleaseBufferTakesTheTerminatedContent)
{
    CStr text(u"old");
    // The requested size is larger than the text, yet the buffer still starts with the old text,
    // terminated.
    char16_t* buffer = text.getBuffer(260);
    EXPECT_EQ(std::u16string(buffer), u"old");
    std::u16string written = u"C:\\Windows\\System32";
    std::copy(written.c_str(), written.c_str() + written.size() + 1, buffer);
    // Length 0 makes releaseBuffer read up to the first terminator, so the copied terminator sets
    // the new length.
    text.releaseBuffer(0);
    EXPECT_EQ(text, written);
}

TEST(CStrTest, BufferLendingEdges)
{
    struct Case
    {
        const char* name;
        std::size_t size;
        std::u16string written; // replaces the start of the buffer; no terminator added
        std::size_t releaseLength;
        std::u16string expected;
    };
    // In the explicit length case "xyz" overwrites the start of "abcdef", and a length of 2 keeps
    // only "xy".
    const Case cases[] = {
        // getBuffer(0) lends the text plus its terminator; releasing at once keeps it.
        {"size 0 keeps the text", 0, u"", 0, u"abcdef"},
        {"explicit length", 10, u"xyz", 2, u"xy"},
        // No terminator in the buffer: the text is cut at the buffer's end.
        {"unterminated buffer", 4, u"wxyz", 0, u"wxyz"},
        // A length beyond the buffer takes the whole buffer, nothing beyond it.
        {"length beyond the buffer", 4, u"wxyz", 9, u"wxyz"},
        // A buffer too small for the text holds its start, terminated.
        {"buffer smaller than the text", 3, u"", 0, u"ab"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CStr text(u"abcdef");
        char16_t* buffer = text.getBuffer(c.size);
        std::copy(c.written.begin(), c.written.end(), buffer);
        text.releaseBuffer(c.releaseLength);
        EXPECT_EQ(text, c.expected);
    }

    // Releasing a buffer that was never lent leaves the text unchanged.
    CStr unlent(u"abc");
    unlent.releaseBuffer(2);
    EXPECT_EQ(unlent, u"abc");
}

TEST(CStrTest, CopiesDoNotShareALentBuffer)
{
    CStr first(u"first");
    char16_t* buffer = first.getBuffer(32);
    CStr second(first);
    CStr third;
    third = first;
    third.assign(first);
    // The write through the buffer reaches only first; the three copies were taken while the
    // buffer was lent.
    buffer[0] = u'F';
    first.releaseBuffer(0);
    // The copies hold their text only: releasing in them changes nothing.
    second.releaseBuffer(0);
    third.releaseBuffer(0);
    EXPECT_EQ(first, u"First");
    EXPECT_EQ(second, u"first");
    EXPECT_EQ(third, u"first");

    // A lent buffer is freed once, by its owner, also when never released.
    CStr lent(u"lent");
    // lent is destroyed with its buffer still out, after copy took its text.
    lent.getBuffer(8);
    CStr copy = lent;
    EXPECT_EQ(copy, u"lent");
}

} // namespace
