/*
 * Tests LayoutCatalogue, which records structures and their fields into fixed-capacity tables read
 * back through structTable and fieldTable. A structure has size 0 until setStructSize names it.
 * Fields are appended in call order and point at their structure by the index of the first
 * structure whose stored name matches in full. Names and type text are cut to 63 characters, and
 * type text containing "OA_" loses its first three characters. Calls naming no stored structure,
 * or made when a table is full, change nothing.
 */
#include "commands/LayoutCatalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class LayoutCatalogueTest : public ::testing::Test
{
protected:
    // The tables are large; keep them off the stack.
    std::unique_ptr<LayoutCatalogue> m_catalogue = std::make_unique<LayoutCatalogue>();

    const LayoutStructTable& structs() const { return m_catalogue->structTable(); }
    const LayoutFieldTable& fields() const { return m_catalogue->fieldTable(); }
};

TEST_F(LayoutCatalogueTest, FieldsAreAppendedToTheNamedStructureInOrder)
{
    m_catalogue->addStruct("FIRST");
    m_catalogue->addStruct("SECOND");
    m_catalogue->addField("SECOND", "dwValue", 0, 4, "OA_DWORD");
    m_catalogue->addField("FIRST", "sText", 0, 8, "char []");
    m_catalogue->setStructSize("SECOND", 4);

    ASSERT_EQ(structs().count, 2u);
    EXPECT_STREQ(structs().entries[0].name, "FIRST");
    // FIRST got no setStructSize, so it keeps size 0.
    EXPECT_EQ(structs().entries[0].size, 0u);
    EXPECT_EQ(structs().entries[1].size, 4u);

    ASSERT_EQ(fields().count, 2u);
    const LayoutFieldRecord& value = fields().entries[0];
    // Fields follow call order, not structure order: dwValue came first and points at SECOND,
    // index 1.
    EXPECT_EQ(value.structIndex, 1u);
    EXPECT_STREQ(value.name, "dwValue");
    EXPECT_EQ(value.offset, 0u);
    EXPECT_EQ(value.size, 4u);
    EXPECT_STREQ(value.type, "DWORD");
    EXPECT_EQ(fields().entries[1].structIndex, 0u);
    EXPECT_STREQ(fields().entries[1].type, "char []");
}

TEST_F(LayoutCatalogueTest, TypeTextLosesItsFirstThreeCharactersWhenItContainsThePrefix)
{
    struct Case
    {
        const char* passed;
        const char* stored;
    };
    const Case cases[] = {
        {"OA_DWORD", "DWORD"},
        {"OA_BYTE []", "BYTE []"},
        {"char", "char"},
        {"PHYSICAL_PORT_INFO []", "PHYSICAL_PORT_INFO []"},
        {"OA", "OA"},
        {"OA_", ""},
        // The prefix anywhere in the text still cuts the first three characters.
        {"XYZOA_WORD", "OA_WORD"},
        {"MY_OA_THING", "OA_THING"},
    };
    m_catalogue->addStruct("S");
    for (const Case& c : cases)
    {
        // All cases go into one structure, so entries[i] belongs to the i-th case.
        m_catalogue->addField("S", "f", 0, 1, c.passed);
    }
    ASSERT_EQ(fields().count, std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_STREQ(fields().entries[i].type, cases[i].stored) << cases[i].passed;
    }
}

TEST_F(LayoutCatalogueTest, UnknownStructureNameChangesNothing)
{
    m_catalogue->addStruct("KNOWN");
    m_catalogue->addField("UNKNOWN", "bValue", 0, 1, "OA_BYTE");
    // Unknown names are ignored for sizes as well as for fields.
    m_catalogue->setStructSize("UNKNOWN", 99);
    // Matching is on the whole name: KNOWN_ does not find KNOWN.
    m_catalogue->addField("KNOWN_", "bValue", 0, 1, "OA_BYTE");

    EXPECT_EQ(structs().count, 1u);
    EXPECT_EQ(structs().entries[0].size, 0u);
    EXPECT_EQ(fields().count, 0u);
}

TEST_F(LayoutCatalogueTest, LongNamesAreCutTo63CharactersAndNoLongerFound)
{
    const std::string name63(63, 'A');
    const std::string name64(64, 'B');
    const std::string name80(80, 'C');
    m_catalogue->addStruct(name63);
    // Stored cut to 63 characters, so lookups with the full 64-character name fail.
    m_catalogue->addStruct(name64);
    // The 80-character field name and the 70-character type are both cut to 63; the type has no
    // prefix to drop.
    m_catalogue->addField(name63, name80, 0, 1, std::string(70, 'T'));
    m_catalogue->addField(name64, "lost", 0, 1, "OA_BYTE");
    m_catalogue->setStructSize(name64, 7);
    m_catalogue->setStructSize(name64.substr(0, 63), 9);

    ASSERT_EQ(structs().count, 2u);
    EXPECT_EQ(std::string(structs().entries[0].name), name63);
    EXPECT_EQ(std::string(structs().entries[1].name), name64.substr(0, 63));
    EXPECT_EQ(structs().entries[1].size, 9u) << "the stored, cut name is found; the full one is not";

    ASSERT_EQ(fields().count, 1u);
    EXPECT_EQ(std::string(fields().entries[0].name), name80.substr(0, 63));
    EXPECT_EQ(std::string(fields().entries[0].type), std::string(63, 'T'));
    // The cut name is terminated at index 63.
    EXPECT_EQ(fields().entries[0].name[63], '\0');
}

TEST_F(LayoutCatalogueTest, DuplicateStructureNamesResolveToTheFirst)
{
    m_catalogue->addStruct("TWICE");
    // Duplicates are stored; lookups stop at the first, so both the field and the size go to index
    // 0.
    m_catalogue->addStruct("TWICE");
    m_catalogue->addField("TWICE", "b", 0, 1, "OA_BYTE");
    m_catalogue->setStructSize("TWICE", 1);

    ASSERT_EQ(structs().count, 2u);
    EXPECT_EQ(structs().entries[0].size, 1u);
    EXPECT_EQ(structs().entries[1].size, 0u);
    EXPECT_EQ(fields().entries[0].structIndex, 0u);
}

TEST_F(LayoutCatalogueTest, RecordsBeyondCapacityAreDropped)
{
    for (std::size_t i = 0; i < LayoutStructTable::Capacity + 3; ++i)
    {
        m_catalogue->addStruct("S" + std::to_string(i));
    }
    EXPECT_EQ(structs().count, LayoutStructTable::Capacity);

    for (std::size_t i = 0; i < LayoutFieldTable::Capacity + 3; ++i)
    {
        // S255 was added above, so every field finds its structure and only the field table's
        // capacity limits them.
        m_catalogue->addField("S255", "f", i, 1, "OA_BYTE");
    }
    EXPECT_EQ(fields().count, LayoutFieldTable::Capacity);
    // The last kept field has offset Capacity - 1: the first Capacity calls are kept and the three
    // extra ones are dropped.
    EXPECT_EQ(fields().entries[LayoutFieldTable::Capacity - 1].offset, LayoutFieldTable::Capacity - 1);
}

} // namespace
