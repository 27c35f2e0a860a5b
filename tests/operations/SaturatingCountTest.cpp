// The controller's summary counts are 16-bit and saturate.
#include "operations/read/SaturatingCount.h"

#include <gtest/gtest.h>

namespace
{

TEST(SaturatingCount, StaysAtItsLargestValueInsteadOfWrapping)
{
    Operations::SaturatingCount count;
    count.add(65534);
    count.add();
    EXPECT_EQ(count.value(), 65535);
    count.add();
    EXPECT_EQ(count.value(), 65535);
    Operations::SaturatingCount drives;
    drives.add(70000);
    EXPECT_EQ(drives.value(), 65535);
}

} // namespace
