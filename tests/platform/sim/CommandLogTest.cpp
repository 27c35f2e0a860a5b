/*
 * A bounded log of simulated device commands, which keeps the newest entries within both an entry
 * count and a byte limit and numbers each entry as it is recorded.
 */
#include "platform/sim/CommandLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Platform::Sim::CommandLog;
using Platform::Sim::CommandLogEntry;

// Sequence numbers start at 1, so d2, the third entry recorded, has sequence 3. Recording drops
// the oldest entries until both limits hold.
TEST(SimCommandLog, KeepsTheNewestEntriesWithinItsLimits)
{
    CommandLog log(3, 100);
    for (int i = 0; i < 5; ++i)
    {
        CommandLogEntry entry;
        entry.device = "d" + std::to_string(i);
        log.record(entry);
    }
    auto entries = log.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.front().device, "d2");
    EXPECT_EQ(entries.front().sequence, 3u);

    CommandLogEntry big;
    big.dataOut.assign(80, 0);
    log.record(big);
    log.record(big);
    EXPECT_EQ(log.size(), 1u); // 160 bytes held would pass the 100-byte limit
}

} // namespace
