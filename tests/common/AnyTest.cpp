/*
 * Tests Common::Any, a holder of one value of any type. It prints the held value by its type,
 * compares two holders by type and then by value, clones the value on copy, and reads it back only
 * as the exact type stored. Sample::Tag and Sample::Outcome stand for value types defined above
 * this layer: Tag prints through a free toString, and Outcome compares by success alone. Each test
 * runs a table of cases built from these and from plain numbers, texts, pointers and containers.
 */
#include "common/Any.h"
#include "common/List.h"
#include "common/Map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Sample
{

// A value type of a layer above, printed through its own toString.
struct Tag
{
    std::string name;
    bool operator==(const Tag& other) const { return name == other.name; }
};

// A free toString next to Tag, which list printing uses: a list of "x" and "y" prints as "<x>
// <y>".
std::string toString(const Tag& tag)
{
    return "<" + tag.name + ">";
}

// A value type that compares by an outcome only, like operation results.
struct Outcome
{
    bool success;
    int detail;
    // Ignores detail, which is why two lists of failures with different details compare equal
    // below.
    bool operator==(const Outcome& other) const { return success == other.success; }
    // Prints as empty, so a list of three outcomes prints as just the two separating spaces.
    std::string toString() const { return std::string(); }
};

} // namespace Sample

namespace
{

using Sample::Outcome;
using Sample::Tag;

TEST(Any, PrintsHeldValuesByType)
{
    Common::list<Tag> tags;
    tags.push_back({"x"});
    tags.push_back({"y"});
    Common::list<std::string> texts;
    Common::map<std::string, Tag> attributes;
    attributes["a"] = {"b"};
    Common::list<Outcome> outcomes;
    for (int i = 0; i < 3; ++i)
    {
        outcomes.push_back({true, i});
    }
    const char* cText = "c text";

    struct Case
    {
        Common::Any value;
        const char* text;
    };
    // The table shows that doubles print with six decimals and a null const char* prints as empty.
    // List elements are joined by one space, and an empty list prints as empty. A map prints as
    // empty even while it holds an entry.
    const Case cases[] = {
        {Common::Any(), ""},
        {Common::Any(-7), "-7"},
        {Common::Any(static_cast<unsigned char>(200)), "200"},
        {Common::Any(static_cast<unsigned short>(65535)), "65535"},
        {Common::Any(4294967295u), "4294967295"},
        {Common::Any(std::numeric_limits<unsigned long long>::max()), "18446744073709551615"},
        {Common::Any(0.5), "0.500000"},
        {Common::Any(cText), "c text"},
        {Common::Any(static_cast<const char*>(nullptr)), ""},
        {Common::Any(std::string("text")), "text"},
        {Common::Any(tags), "<x> <y>"},
        {Common::Any(texts), ""},
        {Common::Any(attributes), ""},
        {Common::Any(outcomes), "  "},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value.toString(), c.text);
    }
}

TEST(Any, EqualityNeedsTheSameTypeAndAnEqualValue)
{
    static const char text[] = "same";
    std::string copy1 = "same";
    std::string copy2 = "same";
    Common::list<Tag> ab;
    ab.push_back({"a"});
    ab.push_back({"b"});
    Common::list<Tag> ba;
    ba.push_back({"b"});
    ba.push_back({"a"});
    Common::list<Outcome> failedOnce;
    failedOnce.push_back({false, 1});
    Common::list<Outcome> failedOtherwise;
    failedOtherwise.push_back({false, 2});
    const double nan = std::nan("");

    struct Case
    {
        Common::Any left;
        Common::Any right;
        bool equal;
    };
    // Holders are equal only when their types match exactly: 5 and 5u differ, and so do
    // std::string and a char array. NaN is never equal to itself. const char* values compare by
    // address, so two c_str() pointers holding the same text differ, while the same array equals
    // itself. Lists with the same tags in another order still compare equal here.
    const Case cases[] = {
        {Common::Any(), Common::Any(), true},
        {Common::Any(), Common::Any(std::string()), false},
        {Common::Any(5), Common::Any(5), true},
        {Common::Any(5), Common::Any(5u), false},
        {Common::Any(5), Common::Any(6), false},
        {Common::Any(1.5), Common::Any(1.5), true},
        {Common::Any(nan), Common::Any(nan), false},
        {Common::Any(text), Common::Any(text), true},
        {Common::Any(copy1.c_str()), Common::Any(copy2.c_str()), false},
        {Common::Any(copy1), Common::Any(copy2), true},
        {Common::Any(std::string("same")), Common::Any(text), false},
        {Common::Any(ab), Common::Any(ba), true},
        {Common::Any(failedOnce), Common::Any(failedOtherwise), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.left == c.right, c.equal) << c.left.toString() << " / " << c.right.toString();
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
}

TEST(Any, CopiesCloneTheHeldValue)
{
    Common::list<Tag> tags;
    tags.push_back({"x"});
    Common::Any original(tags);
    Common::Any copy(original);
    // get hands back a copy, so changing it and assigning it to copy leaves original holding only
    // "<x>".
    Common::list<Tag> changed = copy.get<Common::list<Tag>>();
    changed.push_back({"y"});
    copy = changed;
    EXPECT_EQ(original.toString(), "<x>");
    EXPECT_EQ(copy.toString(), "<x> <y>");

    Common::Any assigned;
    assigned = original;
    // Self-assignment must keep the held value intact.
    assigned = assigned;
    EXPECT_TRUE(assigned == original);
    assigned = Common::Any();
    EXPECT_TRUE(assigned.empty());
}

TEST(Any, ReadsOnlyTheExactHeldType)
{
    Common::Any number(static_cast<unsigned short>(7));
    EXPECT_EQ(number.get<unsigned short>(), 7);
    // Asking for any type but the exact one held gives that type's default value: 0 here, not a
    // converted 7. The same holds for cast.
    EXPECT_EQ(number.get<int>(), 0);
    EXPECT_EQ(number.cast<unsigned int>(), 0u);
    EXPECT_EQ(number.get<std::string>(), "");
    EXPECT_TRUE(number.type() == typeid(unsigned short));

    Common::Any text;
    // A literal is stored as const char*, not as an array type.
    text = "literal";
    EXPECT_TRUE(text.type() == typeid(const char*));
    text = std::string("string");
    EXPECT_EQ(text.get<std::string>(), "string");
    EXPECT_TRUE(text.get<Common::list<Outcome>>().empty());
    EXPECT_TRUE(Common::Any().type() == typeid(void));

    int target = 0;
    Common::Any pointer(&target);
    EXPECT_EQ(pointer.get<int*>(), &target);
    // int* held does not read back as const int*: const-ness is part of the exact type.
    EXPECT_EQ(pointer.get<const int*>(), nullptr);
    EXPECT_EQ(pointer.toString(), "");
}

} // namespace
