/*
 * Checks how a SCSI command run against a fake device records its outcome: the status, the sense
 * fields decoded from fixed and descriptor sense data, transport failures, and the request it
 * sends. Each test builds a FakeScsiDevice, may queue an answer on it, and runs a TestUnitReady
 * through execute. It then reads both the command's accessors and the requests the fake logged in
 * m_sent. The sense table drives a parameterized suite that also checks that SenseData::decode
 * agrees with the record execute fills.
 */
#include "commands/ScsiCommand.h"
#include "FakeScsiDevice.h"
#include "TestUnitReady.h"
#include "commands/SenseData.h"
#include "core/vocabulary/StatusValues.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using CommandsTest::FakeScsiDevice;
using CommandsTest::TestUnitReady;

// One row of the sense table: the raw sense bytes handed to the fake and the fields the command is
// expected to report for them.
struct SenseCase
{
    std::string name;
    // Sense bytes the fake returns with its CHECK CONDITION; lengths vary from a full buffer down
    // to a single byte.
    std::vector<std::uint8_t> sense;
    std::uint8_t senseKey;
    std::uint8_t asc;
    std::uint8_t ascq;
    // Three sense-key-specific bytes, expected to be all zero when the case carries none to find.
    std::array<std::uint8_t, 3> senseKeySpecific;
};

// Found by argument-dependent lookup in the same namespace as SenseCase, so gtest prints only the
// case name for a failing parameter instead of dumping the struct.
void PrintTo(const SenseCase& c, std::ostream* out)
{
    *out << c.name;
}

// A zero in an expected column means the field is not expected to be reported. For example,
// oneByteOnly and unknownResponseCode expect zero throughout, and fixedTruncatedBeforeAsc keeps
// its sense key but expects zero ASC and ASCQ.
const std::vector<SenseCase> SenseCases = {
    {"fixed",
     {0x70, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0xC0, 0x00,
      0x02},
     0x05,
     0x24,
     0x00,
     {0xC0, 0x00, 0x02}},
    {"fixedDeferredValidBitAndFlags",
     {0xF1, 0x00, 0xE6, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x29, 0x01, 0x00, 0x00, 0x00,
      0x00},
     0x06,
     0x29,
     0x01,
     {0, 0, 0}},
    {"descriptorWithSenseKeySpecific",
     {0x72, 0x05, 0x24, 0x00, 0x00, 0x00, 0x00, 0x08, 0x02, 0x06, 0x00, 0x00, 0xC0, 0x00, 0x02, 0x00},
     0x05,
     0x24,
     0x00,
     {0xC0, 0x00, 0x02}},
    {"descriptorOtherFirstDescriptor",
     {0x73, 0x05, 0x24, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x0A, 0x80, 0x00, 0xC0, 0x00, 0x02, 0x00},
     0x05,
     0x24,
     0x00,
     {0, 0, 0}},
    {"descriptorNoDescriptors",
     {0x72, 0x02, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00},
     0x02,
     0x04,
     0x01,
     {0, 0, 0}},
    {"unknownResponseCode", {0x7F, 0x05, 0x24, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x24, 0}, 0, 0, 0, {0, 0, 0}},
    {"oneByteOnly", {0x70}, 0, 0, 0, {0, 0, 0}},
    {"fixedTruncatedBeforeAsc", {0x70, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0A}, 0x05, 0, 0, {0, 0, 0}},
};

// Empty fixture: TEST_P needs a TestWithParam type to attach the table to.
class SenseDecoding : public ::testing::TestWithParam<SenseCase>
{
};

TEST_P(SenseDecoding, CheckConditionFillsTheRecordFromTheSense)
{
    const SenseCase& c = GetParam();
    FakeScsiDevice device;
    device.answerCheckCondition(c.sense);
    TestUnitReady command;

    // A CHECK CONDITION makes execute return false although the command did complete; status 2 is
    // the SCSI CHECK CONDITION status.
    EXPECT_FALSE(command.execute(device));
    EXPECT_TRUE(command.completed());
    EXPECT_EQ(command.scsiStatus(), 2);
    EXPECT_EQ(command.senseKey(), c.senseKey);
    EXPECT_EQ(command.asc(), c.asc);
    EXPECT_EQ(command.ascq(), c.ascq);
    EXPECT_EQ(command.senseKeySpecific(), c.senseKeySpecific);

    // The standalone decoder must agree with what execute stored, checked here for the sense key
    // and the sense-key-specific bytes.
    const SenseData decoded = SenseData::decode(c.sense);
    EXPECT_EQ(decoded.senseKey, c.senseKey);
    EXPECT_EQ(decoded.senseKeySpecific, c.senseKeySpecific);
}

// Each case's name becomes the test suffix; gtest needs these to be unique identifiers, which the
// camel-case names in the table are.
INSTANTIATE_TEST_SUITE_P(Formats, SenseDecoding, ::testing::ValuesIn(SenseCases),
                         [](const auto& info) { return info.param.name; });

TEST(ScsiCommandExecute, CleanCompletionAnswersTheSendAndKeepsTheRecordZero)
{
    FakeScsiDevice device;
    TestUnitReady command;
    // The timeout set here must reach the logged request unchanged.
    command.setTimeout(30);

    EXPECT_TRUE(command.execute(device));
    EXPECT_TRUE(command.completed());
    EXPECT_EQ(command.scsiStatus(), 0);
    EXPECT_STREQ(command.statusText(), ATTR_VALUE_STATUS_SUCCESS);

    ASSERT_EQ(device.m_sent.size(), 1u);
    EXPECT_EQ(device.m_sent[0].timeout, 30u);
    // Every send carries a 32-byte sense buffer that starts zeroed.
    EXPECT_EQ(device.m_sent[0].senseLength, 32u);
    EXPECT_EQ(device.m_sent[0].sense, std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(device.m_sent[0].transferKind, 5u);
}

TEST(ScsiCommandExecute, TransportFailureStoresTheLowLevelStatus)
{
    FakeScsiDevice device;
    FakeScsiDevice::Answer failure;
    failure.lowLevelError = 170;
    failure.transportOk = false;
    device.answer(failure);
    TestUnitReady command;

    // A failed transport leaves the command not completed, and the fake's low-level error is kept
    // as the low-level status.
    EXPECT_FALSE(command.execute(device));
    EXPECT_FALSE(command.completed());
    EXPECT_EQ(command.lowLevelStatus(), 170u);
    EXPECT_STREQ(command.statusText(), ATTR_VALUE_STATUS_COMMUNICATION_ERROR);
}

TEST(ScsiCommandExecute, SecondRunStartsFromAZeroedRecordAndSenseBuffer)
{
    FakeScsiDevice device;
    device.answerCheckCondition(
        {0x70, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x29, 0x00});
    TestUnitReady command;
    EXPECT_FALSE(command.execute(device));
    EXPECT_EQ(command.senseKey(), 6);

    // The queued check condition serves only the first send, so this run completes cleanly. Both
    // the record and the sense buffer handed to the device must be back to zero rather than
    // carrying the previous sense.
    EXPECT_TRUE(command.execute(device));
    EXPECT_EQ(command.senseKey(), 0);
    EXPECT_EQ(command.asc(), 0);
    EXPECT_EQ(command.scsiStatus(), 0);
    ASSERT_EQ(device.m_sent.size(), 2u);
    EXPECT_EQ(device.m_sent[1].sense, std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(device.m_sent[1].senseLength, 32u);
}

TEST(ScsiCommandExecute, CachedLongerReplyCountsAsSuccess)
{
    FakeScsiDevice device;
    FakeScsiDevice::Answer cached;
    // A commandStatus of 3 must still make execute succeed, and commandStatus reports it
    // unchanged.
    cached.commandStatus = 3;
    device.answer(cached);
    TestUnitReady command;

    EXPECT_TRUE(command.execute(device));
    EXPECT_EQ(command.commandStatus(), 3);
    EXPECT_STREQ(command.statusText(), ATTR_VALUE_STATUS_SUCCESS);
}

TEST(ScsiCommandExecute, CacheFlagsTravelWithTheRequest)
{
    FakeScsiDevice device;
    TestUnitReady command;
    // Only the lookup flag is set, so the store flag must travel as false, showing the two are
    // carried independently; the return of execute is not checked here.
    command.setNoCacheLookup(true);
    command.execute(device);
    ASSERT_EQ(device.m_sent.size(), 1u);
    EXPECT_TRUE(device.m_sent[0].noCacheLookup);
    EXPECT_FALSE(device.m_sent[0].noCacheStore);
}

} // namespace
