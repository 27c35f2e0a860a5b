/*
 * Checks Common::sort and the member list::sort on Common::list. It covers ordering by the given
 * comparison for empty, single and duplicate inputs, sorting only a sub-range, and exchanging
 * shared pointers without leaving extra owners behind.
 */
#include "common/Sort.h"
#include "common/List.h"
#include "common/SharedPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

Common::list<int> listOf(const std::vector<int>& values)
{
    Common::list<int> list;
    for (int value : values)
    {
        list.push_back(value);
    }
    return list;
}

std::vector<int> contents(const Common::list<int>& list)
{
    // Copies the list into a vector so EXPECT_EQ can compare and print it.
    return std::vector<int>(list.begin(), list.end());
}

TEST(Sort, OrdersByTheComparison)
{
    struct Case
    {
        std::vector<int> input;
        bool descending;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{}, false, {}},
        {{7}, false, {7}},
        {{3, 1, 2}, false, {1, 2, 3}},
        {{3, 1, 2}, true, {3, 2, 1}},
        {{2, 5, 2, 1, 5}, false, {1, 2, 2, 5, 5}},
        {{1, 2, 3, 4}, true, {4, 3, 2, 1}},
    };
    for (const Case& c : cases)
    {
        Common::list<int> list = listOf(c.input);
        // Descending cases go through the free Common::sort and ascending ones through list.sort,
        // so each case exercises one of the two paths.
        if (c.descending)
        {
            Common::sort(list.begin(), list.end(), std::greater<int>());
        }
        else
        {
            list.sort(std::less<int>());
        }
        EXPECT_EQ(contents(list), c.expected);
    }
}

TEST(Sort, SortsOnlyTheGivenRange)
{
    Common::list<int> list = listOf({9, 3, 2, 1, 0});
    // The range skips the first and last nodes: 9 and 0 stay put while 3, 2, 1 become 1, 2, 3.
    Common::sort(std::next(list.begin()), std::prev(list.end()), std::less<int>());
    EXPECT_EQ(contents(list), (std::vector<int>{9, 1, 2, 3, 0}));
}

TEST(Sort, ExchangesSharedPointersWithoutChangingTheirCounts)
{
    Common::shared_ptr<int> one(new int(1));
    Common::shared_ptr<int> two(new int(2));
    Common::list<Common::shared_ptr<int>> list;
    list.push_back(two);
    list.push_back(one);
    Common::sort(list.begin(), list.end(),
                 [](Common::shared_ptr<int> a, Common::shared_ptr<int> b) { return *a < *b; });
    EXPECT_EQ(list.front(), one);
    EXPECT_EQ(one.use_count(), 2);
    EXPECT_EQ(two.use_count(), 2);
}

} // namespace
