/*
 * Tests Common::list, a doubly linked list. It covers the empty default, equality that compares
 * element counts in any order, and insert and erase, which return positions. It also covers front
 * access, copies that share nothing, and iterators that walk both ways and convert to read-only
 * ones.
 */
#include "common/List.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Texts = Common::list<std::string>;

// Appends the values in order, so the first given value ends up at begin().
Texts textsOf(std::initializer_list<const char*> values)
{
    Texts list;
    for (const char* value : values)
    {
        list.push_back(value);
    }
    return list;
}

std::vector<std::string> contents(const Texts& list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(List, DefaultListIsEmpty)
{
    Texts list;
    EXPECT_EQ(list.size(), 0u);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.begin() == list.end());
    EXPECT_TRUE(list == Texts());
}

TEST(List, EqualityIgnoresOrderAndRespectsCounts)
{
    struct Case
    {
        std::initializer_list<const char*> left;
        std::initializer_list<const char*> right;
        bool equal;
    };
    // Each row is also checked with its sides swapped. A check that only looked up each left value
    // on the right would wrongly call {"a","a","a"} equal to {"a","b","c"}.
    const Case cases[] = {
        {{"a", "b"}, {"b", "a"}, true},
        {{"a", "b", "c"}, {"c", "a", "b"}, true},
        {{"a", "a", "b"}, {"a", "b", "a"}, true},
        // Counts matter in both directions.
        {{"a", "a", "a"}, {"a", "b", "c"}, false},
        {{"a", "b", "c"}, {"a", "a", "a"}, false},
        {{"a", "a", "b"}, {"a", "b", "b"}, false},
        {{"a"}, {"a", "a"}, false},
        {{}, {"a"}, false},
    };
    for (const Case& c : cases)
    {
        Texts left = textsOf(c.left);
        Texts right = textsOf(c.right);
        // Printing the two sizes on a failure helps tell which row failed.
        EXPECT_EQ(left == right, c.equal) << contents(left).size() << " vs " << contents(right).size();
        EXPECT_EQ(right == left, c.equal);
    }
}

TEST(List, InsertLinksBeforeThePositionAndAnswersTheNewElement)
{
    Texts list = textsOf({"a", "c"});
    auto c = std::next(list.begin());
    // "b" goes in before c, between a and c, and its own position is returned.
    auto b = list.insert(c, "b");
    EXPECT_EQ(*b, "b");
    list.insert(list.begin(), "start");
    list.insert(list.end(), "end");
    EXPECT_EQ(contents(list), (std::vector<std::string>{"start", "a", "b", "c", "end"}));
    EXPECT_EQ(list.size(), 5u);

    Texts other = textsOf({"x", "y"});
    // A range insert returns the first new element ("x") and keeps the order of the range.
    auto first = list.insert(std::next(list.begin()), other.begin(), other.end());
    EXPECT_EQ(*first, "x");
    EXPECT_EQ(contents(list), (std::vector<std::string>{"start", "x", "y", "a", "b", "c", "end"}));
}

TEST(List, EraseAnswersTheNextPositionAndKeepsOthersValid)
{
    Texts list = textsOf({"a", "b", "c"});
    auto a = list.begin();
    auto c = std::next(a, 2);
    // Erasing "b" returns the position of "c", and a and c stay usable afterwards.
    auto next = list.erase(std::next(a));
    EXPECT_TRUE(next == c);
    EXPECT_EQ(*a, "a");
    // Erasing the last element returns end().
    EXPECT_TRUE(list.erase(c) == list.end());
    EXPECT_EQ(contents(list), std::vector<std::string>{"a"});

    list.clear();
    EXPECT_EQ(list.size(), 0u);
    list.push_back("again");
    EXPECT_EQ(contents(list), std::vector<std::string>{"again"});
}

TEST(List, FrontAndPopFrontTakeFromTheStart)
{
    Texts list = textsOf({"a", "b"});
    EXPECT_EQ(list.front(), "a");
    list.pop_front();
    EXPECT_EQ(list.front(), "b");
    EXPECT_EQ(list.size(), 1u);
}

TEST(List, CopiesAreIndependent)
{
    Texts original = textsOf({"a", "b"});
    Texts copy(original);
    Texts assigned;
    assigned.push_back("old");
    assigned = original;
    // Self-assignment must leave the contents {"a","b"} unchanged.
    assigned = assigned;
    // Changing the copy's first string and appending to the assigned list leave the original as
    // {"a","b"}, so no nodes are shared.
    copy.begin()->append("!");
    assigned.push_back("c");
    EXPECT_EQ(contents(original), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(contents(copy), (std::vector<std::string>{"a!", "b"}));
    EXPECT_EQ(contents(assigned), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(List, IteratesBothWaysAndConvertsToReadOnlyPositions)
{
    Common::list<int> list;
    for (int i = 1; i <= 3; ++i)
    {
        list.push_back(i);
    }
    std::vector<int> backwards;
    // Decrementing from end() before each read gives 3, 2, 1.
    for (auto it = list.end(); it != list.begin();)
    {
        --it;
        backwards.push_back(*it);
    }
    EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1}));

    Common::list<int>::const_iterator readOnly = list.begin();
    EXPECT_TRUE(readOnly == list.begin());
    EXPECT_TRUE(list.begin() == readOnly);
    for (int& value : list)
    {
        value *= 10;
    }
    // The read-only position still refers to the first node, so it sees the value changed from 1
    // to 10.
    EXPECT_EQ(*readOnly, 10);
}

} // namespace
