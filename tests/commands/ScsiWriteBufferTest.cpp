#include "FakeScsiDevice.h"

#include "commands/DownloadArgumentStatus.h"
#include "commands/SCSIStatus.h"
#include "commands/SCSIWriteBuffer.h"
#include "core/vocabulary/StatusValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using CommandsTest::FakeScsiDevice;

struct LengthCase
{
    const char* name;
    std::size_t length;
    bool sent;
};

// Test names carry the case's name, not its bytes.
void PrintTo(const LengthCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScsiWriteBufferLength : public ::testing::TestWithParam<LengthCase>
{
protected:
    // The tables are the process's: a refusal's text leaves with the test.
    ~ScsiWriteBufferLength() override { SCSIStatus::removeLowLevelStatusText(DownloadArgumentInvalid); }

    // One buffer for every case, a little longer than the largest.
    static const std::vector<std::uint8_t>& data()
    {
        static const std::vector<std::uint8_t> bytes((16u << 20) + 64, 0x5A);
        return bytes;
    }
};

TEST_P(ScsiWriteBufferLength, DataTheLengthFieldCannotHoldIsRefusedNotCut)
{
    const LengthCase& c = GetParam();
    SCSIWriteBuffer command(0x05, std::span<const std::uint8_t>(data()).first(c.length), 2);
    FakeScsiDevice device;
    const bool ok = command.execute(device);
    EXPECT_EQ(command.fieldsHoldData(), c.sent);
    if (c.sent)
    {
        EXPECT_TRUE(ok);
        ASSERT_EQ(device.m_sent.size(), 1u);
        EXPECT_EQ(device.m_sent[0].dataLength, c.length);
        EXPECT_EQ(command.parameterListLength(), c.length);
        return;
    }
    // Cut to 24 bits the CDB would announce fewer bytes than the data phase
    // carries (for 16 MiB + 16, a length of 16).
    EXPECT_FALSE(ok);
    EXPECT_TRUE(device.m_sent.empty());
    EXPECT_FALSE(command.completed());
    EXPECT_EQ(command.lowLevelStatus(), DownloadArgumentInvalid);
    EXPECT_STREQ(command.statusText(), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ScsiWriteBufferLength,
                         ::testing::Values(LengthCase{"Small", 512, true},
                                           LengthCase{"LargestTheFieldHolds", 0xFFFFFF, true},
                                           LengthCase{"OneByteMore", 0x1000000, false},
                                           LengthCase{"LowBitsSmall", 0x1000010, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
