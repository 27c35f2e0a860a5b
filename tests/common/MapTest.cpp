/*
 * Checks Common::map, an ordered map whose iteration follows unsigned byte order for string keys
 * and numeric order for unsigned keys. By default, an insert on an existing key assigns the new
 * value in place. When MapInsertReplaces is specialised to true for the key/value pair, the old
 * element is destroyed instead and a new one takes its position. The map also remembers a lookup,
 * hit or miss, and inserts, erases, clear, copies and moves must never let that memory go stale.
 * The last test compares every key against std::map after scrambled changes.
 */
#include "common/Map.h"

#include <gtest/gtest.h>

#include <map>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A value type whose maps replace an existing element on insert, the way the
// attribute map of the device model does.
struct Replaced
{
    std::string text;
    // Shared with the test, so that it sees when an element is destroyed.
    std::shared_ptr<int> life{};
    // Equality looks only at text, so two elements compare equal whichever life counter they
    // share.
    bool operator==(const Replaced& other) const { return text == other.text; }
};

} // namespace

// Making this pair true_type switches ReplacingMap's insert to destroy-and-replace, while TextMap
// keeps the assigning default.
template <>
struct Common::MapInsertReplaces<std::string, Replaced> : std::true_type
{
};

namespace
{

using TextMap = Common::map<std::string, std::string>;
using ReplacingMap = Common::map<std::string, Replaced>;

// Keys come out in iteration order, so comparing the result with a vector checks both membership
// and order.
template <class Map>
std::vector<std::string> keys(const Map& map)
{
    std::vector<std::string> out;
    for (const auto& [key, value] : map)
    {
        out.push_back(key);
    }
    return out;
}

TEST(Map, IteratesInByteOrderOfTheKeys)
{
    TextMap map;
    // Expected order: "" first; "B" before "a" because its byte is smaller; "a" before "ab" as its
    // prefix; the high byte last because bytes compare unsigned.
    for (const char* key : {"b", "a", "ab", "\xE9", "B", ""})
    {
        map.insert({key, "v"});
    }
    // Bytes compare unsigned; a shorter text sorts before its extensions.
    EXPECT_EQ(keys(map), (std::vector<std::string>{"", "B", "a", "ab", "b", "\xE9"}));

    // Keys compare as numbers: as text, "10" and "300" would sort before "2".
    Common::map<unsigned short, int> numbers;
    for (unsigned short key : {300, 2, 10})
    {
        numbers[key] = key;
    }
    std::vector<unsigned short> order;
    for (const auto& element : numbers)
    {
        order.push_back(element.first);
    }
    EXPECT_EQ(order, (std::vector<unsigned short>{2, 10, 300}));
}

TEST(Map, InsertOfAnExistingKeyAssignsInPlace)
{
    TextMap map;
    auto first = map.insert({"a", "1"});
    EXPECT_TRUE(first.second);
    map.insert({"b", "2"});
    map.insert({"c", "3"});

    // Unlike std::map::insert, an existing key reports false but still takes the new value, and
    // neither the order nor the size changes.
    auto again = map.insert({"b", "changed"});
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, "changed");
    EXPECT_EQ(keys(map), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(map.size(), 3u);
}

TEST(Map, ReplacingMapPutsTheNewElementInTheOldPlace)
{
    ReplacingMap map;
    map.insert({"a", {"1"}});
    // After the insert, use_count 2 means this local plus the copy held by the element stored
    // under "b".
    const auto life = std::make_shared<int>(0);
    map.insert({"b", {"2", life}});
    map.insert({"c", {"3"}});
    ASSERT_EQ(life.use_count(), 2);

    // The replacing map reports true even though "b" existed, and use_count falling to 1 shows the
    // old element was destroyed rather than assigned over.
    auto again = map.insert({"b", {"new"}});
    EXPECT_TRUE(again.second);
    EXPECT_EQ(life.use_count(), 1) << "the old element is gone, not assigned over";
    EXPECT_EQ(keys(map), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(map.find("b")->second.text, "new");
    EXPECT_TRUE(map.find("b") == again.first);
}

TEST(Map, RememberedLookupsFollowInsertsAndErases)
{
    ReplacingMap map;
    map.insert({"x", {"1"}});

    // A remembered miss is forgotten once the key is inserted.
    EXPECT_TRUE(map.lookup("name") == map.end());
    map.insert({"name", {"value"}});
    ASSERT_TRUE(map.lookup("name") != map.end());
    EXPECT_EQ(map.lookup("name")->second.text, "value");

    // A remembered hit is forgotten once the element is gone or replaced.
    map.insert({"name", {"replaced"}});
    EXPECT_EQ(map.find("name")->second.text, "replaced");
    EXPECT_TRUE(map.erase("name"));
    // erase returns whether a key was removed, so a second erase of the same key gives false.
    EXPECT_FALSE(map.erase("name"));
    EXPECT_TRUE(map.find("name") == map.end());
    // Remembers a hit on "x" just before clear, so the find afterwards proves clear dropped the
    // remembered element.
    map.lookup("x");
    map.clear();
    EXPECT_TRUE(map.find("x") == map.end());
    EXPECT_EQ(map.size(), 0u);
}

TEST(Map, PlainMapEraseAndLookup)
{
    TextMap map;
    map["k"] = "v";
    EXPECT_EQ(map.lookup("k")->second, "v");
    EXPECT_TRUE(map.erase("k"));
    EXPECT_TRUE(map.find("k") == map.end());
    // Indexing an absent key inserts a default value, here an empty string.
    map["k"];
    EXPECT_EQ(map.find("k")->second, "");
}

TEST(Map, IndexInsertsADefaultValueForAnAbsentKey)
{
    Common::map<std::string, int> map;
    EXPECT_EQ(map["missing"], 0);
    EXPECT_EQ(map.size(), 1u);
    // Both += go to the one element created with 0: 0 + 2 + 3 = 5.
    map["count"] += 2;
    map["count"] += 3;
    EXPECT_EQ(map["count"], 5);
    // "missing" stays in the map although it was only read.
    EXPECT_EQ(keys(map), (std::vector<std::string>{"count", "missing"}));
}

TEST(Map, CopiesAndMovesStartWithoutARememberedKey)
{
    TextMap original;
    original.insert({"a", "1"});
    // The original remembers a hit, so the copy must not carry over a reference into the
    // original's elements.
    original.lookup("a");

    TextMap copy(original);
    copy.erase("a");
    copy.insert({"a", "2"});
    EXPECT_EQ(copy.find("a")->second, "2");
    EXPECT_EQ(original.find("a")->second, "1");

    TextMap assigned;
    // A remembered miss on the target must not survive copy assignment, or the find below would
    // report end.
    assigned.lookup("a"); // remembered miss
    assigned = original;
    EXPECT_EQ(assigned.find("a")->second, "1");

    TextMap moved(std::move(copy));
    EXPECT_EQ(moved.find("a")->second, "2");
    TextMap target;
    // A remembered miss on "zzz" before move assignment; the target then holds only the moved
    // elements.
    target.lookup("zzz");
    target = std::move(moved);
    EXPECT_EQ(target.find("a")->second, "2");
    EXPECT_TRUE(target.find("zzz") == target.end());
}

TEST(Map, EqualityComparesKeysAndValuesInAnyOrder)
{
    TextMap a;
    a.insert({"x", "1"});
    a.insert({"y", "2"});
    TextMap b;
    b.insert({"y", "2"});
    b.insert({"x", "1"});
    // Equal although inserted in opposite orders.
    EXPECT_TRUE(a == b);
    b["y"] = "3";
    EXPECT_FALSE(a == b);
    b["y"] = "2";
    // An extra key with an empty value must make the maps unequal from both sides, not only when
    // the larger one is on the left.
    b["z"] = "";
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b == a);
    EXPECT_TRUE(TextMap() == TextMap());
}

// Every key, present or not, is found exactly where an ordinary ordered map
// has it, after inserts and erases in scrambled order and in copies and moves
// changed on their own afterwards.
TEST(Map, LookUpsAgreeWithAnOrderedMapThroughChangesCopiesAndMoves)
{
    std::vector<std::string> universe;
    for (int i = 0; i < 60; ++i)
    {
        // 61 is prime, so (i * 37) % 61 for i from 0 to 59 gives 60 distinct numbers, e.g. i = 2
        // gives 74 % 61 = 13; all keys share a long prefix.
        universe.push_back("ATTR_NAME_" + std::to_string((i * 37) % 61));
    }
    const auto agree = [&](const ReplacingMap& map, const std::map<std::string, std::string>& reference)
    {
        EXPECT_EQ(map.size(), reference.size());
        std::vector<std::string> expectedKeys;
        for (const auto& [key, value] : reference)
        {
            expectedKeys.push_back(key);
        }
        EXPECT_EQ(keys(map), expectedKeys);
        for (const std::string& key : universe)
        {
            const auto found = map.find(key);
            const auto expected = reference.find(key);
            // ASSERT leaves the lambda on a presence mismatch, so found is never dereferenced at
            // end.
            ASSERT_EQ(found == map.end(), expected == reference.end()) << key;
            if (expected != reference.end())
            {
                EXPECT_EQ(found->first, key);
                EXPECT_EQ(found->second.text, expected->second) << key;
            }
        }
    };

    ReplacingMap map;
    std::map<std::string, std::string> reference;
    for (std::size_t i = 0; i < universe.size(); ++i)
    {
        // 7 and 60 are coprime, so (i * 7) % 60 visits every key exactly once in scrambled order.
        const std::string& key = universe[(i * 7) % universe.size()];
        map.insert({key, {std::to_string(i)}});
        reference[key] = std::to_string(i);
        if (i % 3 == 2)
        {
            // 11 is also coprime to 60; an erase may hit a key not yet inserted, e.g. i = 2 erases
            // universe[22], which is inserted only at i = 46, so both erases report nothing
            // removed.
            const std::string& gone = universe[(i * 11) % universe.size()];
            EXPECT_EQ(map.erase(gone), reference.erase(gone) == 1) << gone;
        }
    }
    agree(map, reference);

    // The copy and the assigned map are taken before map changes, and the changes below must not
    // reach either of them.
    ReplacingMap copy(map);
    ReplacingMap assigned;
    // "stale" must vanish when map is assigned over it.
    assigned.insert({"stale", {"x"}});
    assigned = map;
    for (const std::string& key : {universe[0], universe[5], universe[59]})
    {
        map.erase(key);
        map.insert({key + "_new", {"n"}});
    }
    agree(copy, reference);
    agree(assigned, reference);

    // The copy changes before it is moved, so the moved map must show "changed" while reference
    // keeps the old value.
    copy.insert({universe[1], {"changed"}});
    auto changed = reference;
    changed[universe[1]] = "changed";
    ReplacingMap moved(std::move(copy));
    agree(moved, changed);
    ReplacingMap target;
    target = std::move(moved);
    target.erase(universe[2]);
    changed.erase(universe[2]);
    agree(target, changed);
}

} // namespace
