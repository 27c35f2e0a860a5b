/*
 * Tests AttributeValue, which holds one typed value and prints it as text, and AttributeSource, a
 * by-name collection of such values. The value tests cover printing, typed reads that match only
 * the exact held type, and copies. The source tests cover ordering by name and replacement in
 * place, reads of absent names, the empty-text rule of addAttribute, merging versus whole
 * assignment, and the ATTR_NAME_/ATTR_VALUE_ boolean convention. Every test builds its own source,
 * so no state is shared between them.
 */
#include "core/AttributeSource.h"
#include "core/OperationReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

using Core::Attribute;
using Core::AttributeSource;
using Core::AttributeValue;

// Collects names in the source's iteration order; the tests compare this order against the sorted
// order they expect.
std::vector<std::string> namesOf(const AttributeSource& source)
{
    std::vector<std::string> names;
    for (auto it = source.attributesBegin(); it != source.attributesEnd(); ++it)
    {
        names.push_back(it->first);
    }
    return names;
}

// Each held type prints its own way: nothing held, a null char pointer, an empty list and an empty
// map all print as "". Integers print in decimal up to ULLONG_MAX, and a double prints with six
// decimals, so 0.5 gives "0.500000".
TEST(AttributeValue, PrintsItsHeldValue)
{
    struct Case
    {
        AttributeValue value;
        std::string text;
    };
    const Case cases[] = {
        {AttributeValue(), ""},
        {AttributeValue("text"), "text"},
        {AttributeValue(static_cast<const char*>(nullptr)), ""},
        {AttributeValue(std::string("ATTR_VALUE_STATUS_OK")), "ATTR_VALUE_STATUS_OK"},
        {AttributeValue(-7), "-7"},
        {AttributeValue(static_cast<unsigned char>(200)), "200"},
        {AttributeValue(static_cast<unsigned short>(65535)), "65535"},
        {AttributeValue(4000000000u), "4000000000"},
        {AttributeValue(ULLONG_MAX), "18446744073709551615"},
        {AttributeValue(0.5), "0.500000"},
        {AttributeValue(Common::list<AttributeValue>()), ""},
        {AttributeValue(Core::AttributeMap()), ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value.toString(), c.text);
        // Comparing with a C string compares the printed text, so AttributeValue(-7) equals "-7".
        EXPECT_TRUE(c.value == c.text.c_str()) << c.text;
    }

    Common::list<AttributeValue> words;
    words.push_back(AttributeValue("x"));
    words.push_back(AttributeValue(2));
    words.push_back(AttributeValue("z"));
    // List items print joined by single spaces: "x", 2 and "z" give "x 2 z".
    EXPECT_EQ(AttributeValue(words).toString(), "x 2 z");

    Common::list<Core::OperationReturn> results;
    results.push_back(Core::OperationReturn());
    results.push_back(Core::OperationReturn());
    // Each default OperationReturn prints as "", so two of them joined by one space give " ".
    EXPECT_EQ(AttributeValue(results).toString(), " ");
}

// A typed read gives the held value only when the held type is exactly that type, and otherwise an
// empty or zero value. Text is never parsed, so "a b" is no list and a status word is no
// OperationReturn list.
TEST(AttributeValue, TypedReadsGiveTheHeldValueOrAnEmptyOne)
{
    Common::list<AttributeValue> words;
    words.push_back(AttributeValue("a"));
    const AttributeValue list(words);
    EXPECT_EQ(list.asList().size(), 1u);
    EXPECT_TRUE(AttributeValue("a b").asList().empty());

    EXPECT_EQ(AttributeValue(static_cast<unsigned short>(512)).asUnsignedShort(), 512);
    EXPECT_EQ(AttributeValue(512).asUnsignedShort(), 0) << "an int is not an unsigned short";

    Common::list<Core::OperationReturn> results;
    results.push_back(Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE));
    EXPECT_FALSE(AttributeValue(results).asOperationReturnList().front().isSuccess());
    EXPECT_TRUE(AttributeValue("ATTR_VALUE_STATUS_SUCCESS").asOperationReturnList().empty());
}

// The copy keeps the list even after the original is reassigned, so a copy shares no state with
// its source.
TEST(AttributeValue, CopiesAreIndependentAndKeepTheHeldType)
{
    Common::list<AttributeValue> words;
    words.push_back(AttributeValue("a"));
    AttributeValue original(words);
    AttributeValue copy(original);
    original = AttributeValue("changed");

    EXPECT_EQ(copy.toString(), "a");
    EXPECT_TRUE(copy.any().type() == typeid(Common::list<AttributeValue>));
    // A 64-bit count is one held type whichever way the platform spells it.
    EXPECT_TRUE(AttributeValue(5ul).any() == AttributeValue(5ull).any());
    // int and unsigned int are different held types, so the same number 5 compares unequal.
    EXPECT_FALSE(AttributeValue(5).any() == AttributeValue(5u).any());
}

// Names come back in byte order, so "AB" falls between "A" and "B". Setting "B" again changes its
// value without adding a second entry.
TEST(AttributeSource, KeepsNamesInOrderAndReplacesInPlace)
{
    AttributeSource source;
    source.setAttribute(Attribute("B", "1"));
    source.setAttribute(Attribute("A", "2"));
    source.setAttribute(Attribute("C", "3"));
    source.setAttribute(Attribute("B", "4"));
    source.setAttribute(Attribute("AB", ""));

    EXPECT_EQ(namesOf(source), (std::vector<std::string>{"A", "AB", "B", "C"}));
    EXPECT_EQ(source.getAttributeString("B"), "4");
    EXPECT_TRUE(source.hasAttribute("AB")) << "setAttribute stores empty texts too";
}

TEST(AttributeSource, AbsentAttributesReadAsEmpty)
{
    AttributeSource source;
    source.setAttribute(Attribute("A", "1"));

    EXPECT_FALSE(source.hasAttribute("Z"));
    EXPECT_EQ(source.getAttribute("Z").toString(), "");
    EXPECT_EQ(source.getAttributeString("Z"), "");
    // An absent name does not equal even the empty text, so absent and empty stay distinct.
    EXPECT_FALSE(source.attributeEquals("Z", ""));

    // removeAttribute reports whether the name was present, so a second removal returns false.
    EXPECT_TRUE(source.removeAttribute("A"));
    EXPECT_FALSE(source.removeAttribute("A"));
    EXPECT_EQ(source.getAttributeString("A"), "");
    EXPECT_FALSE(source.hasAttribute("A"));
}

// Each read here follows a set or a remove, so whatever an earlier miss left behind must never
// hide a later set.
TEST(AttributeSource, ReadAfterARememberedMissSeesALaterSet)
{
    AttributeSource source;
    EXPECT_FALSE(source.hasAttribute("A"));
    source.setAttribute(Attribute("A", "1"));
    EXPECT_TRUE(source.hasAttribute("A"));
    source.removeAttribute("A");
    EXPECT_FALSE(source.hasAttribute("A"));
    source.setAttribute(Attribute("A", "2"));
    EXPECT_EQ(source.getAttributeString("A"), "2");
}

// addAttribute neither stores nor overwrites with an empty text, unless force is set. With force,
// "" is stored and replaces "old".
TEST(AttributeSource, AddAttributeSkipsEmptyTextsUnlessForced)
{
    struct Case
    {
        const char* existing; // nullptr: no attribute before
        const char* added;
        bool force;
        const char* expected; // nullptr: no attribute after
    };
    const Case cases[] = {
        {nullptr, "v", false, "v"}, {"old", "v", false, "v"}, {nullptr, "", false, nullptr},
        {"old", "", false, "old"},  {nullptr, "", true, ""},  {"old", "", true, ""},
    };
    for (const Case& c : cases)
    {
        AttributeSource source;
        if (c.existing != nullptr)
        {
            source.setAttribute(Attribute("A", c.existing));
        }
        source.addAttribute(Attribute("A", c.added), c.force);
        ASSERT_EQ(source.hasAttribute("A"), c.expected != nullptr) << c.added << " force " << c.force;
        if (c.expected != nullptr)
        {
            EXPECT_EQ(source.getAttributeString("A"), c.expected);
        }
    }
}

// setAttributes overwrites names the source also has and keeps the rest, while assignment replaces
// the whole set and drops "C".
TEST(AttributeSource, SetAttributesMergesAndCopiesReplaceWhole)
{
    AttributeSource from;
    from.setAttribute(Attribute("A", "1"));
    AttributeSource into;
    into.setAttribute(Attribute("A", "0"));
    into.setAttribute(Attribute("B", "2"));

    into.setAttributes(from);
    EXPECT_EQ(into.getAttributeString("A"), "1");
    EXPECT_EQ(into.getAttributeString("B"), "2");

    AttributeSource assigned;
    assigned.setAttribute(Attribute("C", "3"));
    assigned = from;
    EXPECT_EQ(namesOf(assigned), std::vector<std::string>{"A"});
    // Self-assignment must leave the content in place, not empty it.
    assigned = assigned;
    EXPECT_EQ(namesOf(assigned), std::vector<std::string>{"A"});

    // Clearing the original leaves the copy's A and B, so the copy constructor duplicates the
    // attributes.
    AttributeSource copy(into);
    into.clearAttributes();
    EXPECT_TRUE(namesOf(into).empty());
    EXPECT_EQ(namesOf(copy), (std::vector<std::string>{"A", "B"}));
}

// A value is true or false only if it is a text equal, letter case included, to the word the
// convention builds for that attribute's name with _TRUE or _FALSE. Another word, an added
// underscore, lower case, the integer 1, an empty text, or a name outside the ATTR_NAME_
// convention all give neither result.
TEST(AttributeSource, BooleanConventionComparesTheWholeValue)
{
    struct Case
    {
        std::string name;
        AttributeValue value;
        bool isTrue;
        bool isFalse;
    };
    const Case cases[] = {
        {ATTR_NAME_CURRENT_VALUE, ATTR_VALUE_CURRENT_VALUE_TRUE, true, false},
        {ATTR_NAME_CURRENT_VALUE, ATTR_VALUE_CURRENT_VALUE_FALSE, false, true},
        // another word of the same length, a longer word, a shorter text
        {ATTR_NAME_CURRENT_VALUE, ATTR_VALUE_DEFAULT_VALUE_TRUE, false, false},
        {"ATTR_NAME_SANITIZE_ON_HBA", "ATTR_VALUE_SANITIZE_ON_RAID_TRUE", false, false},
        {ATTR_NAME_CURRENT_VALUE, "_TRUE", false, false},
        {ATTR_NAME_CURRENT_VALUE, "", false, false},
        {ATTR_NAME_CURRENT_VALUE, "ATTR_VALUE_CURRENT_VALUE_TRUE_", false, false},
        {ATTR_NAME_CURRENT_VALUE, "attr_value_current_value_true", false, false},
        {ATTR_NAME_CURRENT_VALUE, 1, false, false},
        // a name outside the convention has no boolean value
        {"CURRENT_VALUE", "ATTR_VALUE_CURRENT_VALUE_TRUE", false, false},
        {"ATTR_NAME_", "ATTR_VALUE__TRUE", false, false},
    };
    for (const Case& c : cases)
    {
        AttributeSource source;
        source.setAttribute(Attribute(c.name, c.value));
        EXPECT_EQ(source.isAttributeTrue(c.name), c.isTrue) << c.name << " = " << c.value.toString();
        EXPECT_EQ(source.isAttributeFalse(c.name), c.isFalse) << c.name << " = " << c.value.toString();
    }

    // With no attribute at all, both tests answer false.
    const AttributeSource empty;
    EXPECT_FALSE(empty.isAttributeTrue(ATTR_NAME_CURRENT_VALUE));
    EXPECT_FALSE(empty.isAttributeFalse(ATTR_NAME_CURRENT_VALUE));
}

} // namespace
