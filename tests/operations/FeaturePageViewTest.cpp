#include "operations/read/FeaturePageView.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Operations::FeaturePageView;

// A reply holding one page 2/1 of the given data length, whose record is
// followed by bytes 0xAA up to the end of the 512 bytes.
std::vector<std::uint8_t> replyWithPage(std::uint16_t length)
{
    std::vector<std::uint8_t> reply(512, 0xAA);
    const std::uint16_t total = static_cast<std::uint16_t>(8 + length);
    reply[0] = 0;
    reply[1] = 0;
    reply[2] = static_cast<std::uint8_t>(total);
    reply[3] = static_cast<std::uint8_t>(total >> 8);
    reply[4] = 2;
    reply[5] = 1;
    reply[6] = static_cast<std::uint8_t>(length);
    reply[7] = static_cast<std::uint8_t>(length >> 8);
    for (std::uint16_t i = 0; i < length; ++i)
    {
        reply[8 + i] = static_cast<std::uint8_t>(0x10 + i);
    }
    return reply;
}

struct CoverageCase
{
    const char* name;
    std::uint16_t length;
    std::size_t offset;
    std::uint32_t dword; // what dword(offset) reads
};

void PrintTo(const CoverageCase& c, std::ostream* out)
{
    *out << c.name;
}

class FeaturePageCoverage : public ::testing::TestWithParam<CoverageCase>
{
};

// A field counts when the page data covers its first byte; it is then read
// whole from the reply, also past the page's data.
TEST_P(FeaturePageCoverage, ReadsOnlyCoveredFields)
{
    const CoverageCase& c = GetParam();
    const std::vector<std::uint8_t> reply = replyWithPage(c.length);
    const FeaturePageView page(reply, 2, 1);
    EXPECT_TRUE(page.found());
    EXPECT_EQ(page.present(), c.length != 0);
    EXPECT_EQ(page.dword(c.offset), c.dword);
}

INSTANTIATE_TEST_SUITE_P(Operations, FeaturePageCoverage,
                         ::testing::Values(CoverageCase{"FirstByteCovered", 1, 4, 0xAAAAAA10},
                                           CoverageCase{"ByteBeyondTheData", 2, 6, 0},
                                           CoverageCase{"BitmapWithFirstByteCovered", 5, 8, 0xAAAAAA14},
                                           CoverageCase{"BitmapCoveredWhole", 8, 8, 0x17161514},
                                           CoverageCase{"EmptyPage", 0, 4, 0},
                                           CoverageCase{"HeaderIsNoField", 4, 2, 0}),
                         [](const ::testing::TestParamInfo<CoverageCase>& info)
                         { return std::string(info.param.name); });

TEST(FeaturePageView, AMissingPageReadsAsZero)
{
    const std::vector<std::uint8_t> reply = replyWithPage(4);
    const FeaturePageView other(reply, 5, 1);
    EXPECT_FALSE(other.found());
    EXPECT_FALSE(other.covers(1));
    EXPECT_EQ(other.byte(4), 0);
    const FeaturePageView zeroed(std::vector<std::uint8_t>(512, 0), 2, 1);
    EXPECT_FALSE(zeroed.found());
}

// A field that runs past the end of the reply reads as 0, even when the page
// covers its first byte; a field that ends with the reply is read.
TEST(FeaturePageView, AFieldRunningPastTheReplyReadsZero)
{
    std::vector<std::uint8_t> reply(512, 0);
    reply[2] = 0x00;
    reply[3] = 0x02; // total length 512
    reply[4] = 2;
    reply[5] = 1;
    reply[6] = 0xF8;
    reply[7] = 0x01; // page length 504: the page ends with the reply
    reply[511] = 0x5A;
    const FeaturePageView page(reply, 2, 1);
    ASSERT_TRUE(page.found());
    EXPECT_EQ(page.dword(507), 0u); // reply byte 511 and three bytes past it
    EXPECT_EQ(page.word(507), 0u);
    EXPECT_EQ(page.byte(507), 0x5Au);
    reply[510] = 0xA5;
    EXPECT_EQ(FeaturePageView(reply, 2, 1).word(506), 0x5AA5u);
}

} // namespace
