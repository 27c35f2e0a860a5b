/*
 * Tests Layout's little-endian field wrappers and Layout::decode. Multi-byte values read back at
 * unaligned offsets, writes store the low byte first, and decoding copies at most the structure's
 * size from the input and leaves the rest zero.
 */
#include "commands/LayoutTypes.h"
#include "commands/ControllerStructureLayouts.h"

#include "LayoutTestBuffer.h"

#include <gtest/gtest.h>

#include <array>

TEST(LayoutTypesTest, MultiByteFieldsReadLittleEndianAtAnyOffset)
{
    struct Probe
    {
        std::uint8_t lead;
        Layout::Word word;
        Layout::DWord dword;
        Layout::QWord qword;
    };
    // 1 + 2 + 4 + 8 = 15 holds only if the wrappers add no padding, which places word at 1, dword
    // at 3 and qword at 7.
    static_assert(sizeof(Probe) == 15);

    LayoutTestBuffer buffer(15);
    buffer.put8(0, 0xEE).put16(1, 0xBEEF).put32(3, 0x80706050).put64(7, 0xF1E2D3C4B5A69788ULL);
    const Probe probe = buffer.decode<Probe>();

    EXPECT_EQ(probe.lead, 0xEE);
    EXPECT_EQ(probe.word.value(), 0xBEEF);
    EXPECT_EQ(probe.dword.value(), 0x80706050u);
    EXPECT_EQ(probe.qword.value(), 0xF1E2D3C4B5A69788ULL);
}

TEST(LayoutTypesTest, WritingAFieldStoresItsBytesLeastSignificantFirst)
{
    OFA_INITIATE_DATA block{};
    block.wDelayTimeMinutes = 0x0102;
    SET_POWER_MODE power{};
    power.dwPowerMode.set(0xA1B2C3D4);

    const auto ofa = Layout::bytesOf(block);
    EXPECT_EQ(ofa[0], 0x02);
    EXPECT_EQ(ofa[1], 0x01);
    EXPECT_EQ(ofa[2], 0x00);

    const auto bytes = Layout::bytesOf(power);
    const std::array<std::uint8_t, 4> expected{0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin()));
    EXPECT_EQ(power.dwPowerMode, 0xA1B2C3D4u);
}

TEST(LayoutTypesTest, DecodingTakesOnlyTheFixedPartOfALongerReplyAndZeroFillsAShortOne)
{
    LayoutTestBuffer extended(1536);
    // 1536 bytes for a 1024-byte ERASE_STATE. Byte 1023 is its last byte and must land in
    // reserved, while byte 1024 must be dropped.
    extended.put32(12, 1536).put8(1023, 0x5A).put8(1024, 0xA5);
    const ERASE_STATE whole = extended.decode<ERASE_STATE>();
    EXPECT_EQ(whole.dwTotalStructureLength, 1536u);
    EXPECT_EQ(whole.reserved[sizeof(whole.reserved) - 1], 0x5A);

    LayoutTestBuffer truncated(14);
    truncated.put(12, 0xFFFF, 2);
    const ERASE_STATE part = truncated.decode<ERASE_STATE>();
    // Only the two bytes of the length that arrived are taken; the rest stays zero.
    EXPECT_EQ(part.dwTotalStructureLength, 0x0000FFFFu);
    EXPECT_EQ(part.dwFixedStructureLength, 0u);

    // An empty span gives an all-zero structure.
    const ERASE_STATE none = Layout::decode<ERASE_STATE>({});
    EXPECT_EQ(none.wOffsetToPhysicalDriveEraseState, 0u);
}
