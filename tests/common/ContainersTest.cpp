/*
 * Tests the Common containers through their public operations. set keeps each value once in
 * ascending order. stack hands values out in the order they were pushed. vector's index operator
 * adds a default element when read past the end. StringList either refuses or keeps duplicates,
 * depending on how it was constructed, and searches by exact text from any position.
 */
#include "common/Set.h"
#include "common/Stack.h"
#include "common/StringList.h"
#include "common/Vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(Set, HoldsEachValueOnceInAscendingOrder)
{
    Common::set<std::string> set;
    auto first = set.insert("b");
    EXPECT_TRUE(first.second);
    set.insert("a");
    // A repeated insert reports false and points at the element already there.
    auto again = set.insert("b");
    EXPECT_FALSE(again.second);
    EXPECT_TRUE(again.first == first.first);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*set.find("a"), "a");
    EXPECT_TRUE(set.find("c") == set.end());
}

TEST(Stack, HandsOutValuesInTheOrderTheyWerePushed)
{
    Common::stack<unsigned short> stack;
    EXPECT_TRUE(stack.empty());
    for (unsigned short value : {1, 2, 3})
    {
        stack.push(value);
    }
    std::vector<unsigned short> out;
    // top always yields the earliest remaining value, so 1, 2, 3 come out in push order.
    while (!stack.empty())
    {
        out.push_back(stack.top());
        stack.pop();
    }
    EXPECT_EQ(out, (std::vector<unsigned short>{1, 2, 3}));
    EXPECT_EQ(stack.toString(), "");
}

TEST(Vector, IndexesFollowPushesAndReadingAbsentIndexesAddsDefaults)
{
    Common::vector<std::string> vector;
    vector.push_back("x");
    vector.push_back("y");
    EXPECT_EQ(vector[0], "x");
    EXPECT_EQ(vector[1], "y");
    EXPECT_EQ(vector.size(), 2u);
    // Reading an absent index returns an empty string and grows the size by exactly one, to 3, not
    // to 6.
    EXPECT_EQ(vector[5], "");
    EXPECT_EQ(vector.size(), 3u);
}

TEST(StringList, RefusesOrKeepsDuplicatesAsMade)
{
    // false refuses duplicates, and true keeps them.
    Common::StringList refusing(false);
    Common::StringList allowing(true);
    for (const char* text : {"a", "b", "a"})
    {
        refusing.add(text);
        allowing.add(text);
    }
    EXPECT_EQ(std::vector<std::string>(refusing.begin(), refusing.end()),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(allowing.size(), 3u);

    EXPECT_TRUE(refusing.contains("b"));
    EXPECT_FALSE(refusing.contains("B"));
    // Matching is exact and case-sensitive, and an embedded NUL makes a different, longer text.
    EXPECT_FALSE(refusing.contains(std::string("b\0", 2)));

    auto second = std::next(allowing.begin());
    // find starts at the iterator it is given: from the second element, "b", the next "a" is the
    // third element.
    EXPECT_TRUE(Common::StringList::find(second, allowing.end(), "a") == std::next(second));
    EXPECT_TRUE(Common::StringList::find(second, allowing.end(), "z") == allowing.end());

    refusing.clear();
    EXPECT_FALSE(refusing.contains("a"));
    EXPECT_EQ(refusing.size(), 0u);
}

} // namespace
