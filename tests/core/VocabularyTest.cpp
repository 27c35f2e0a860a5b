/*
 * Checks the vocabulary constants. Sample constants from every subsystem must each hold their own
 * identifier as their text. The closed sets in Core::Vocabulary must keep fixed sizes and fixed
 * ends, with no duplicates and every word starting with its family's prefix. The cache-state
 * disable-code table must reach its end marker after a fixed number of entries.
 */
#include "core/Vocabulary.h"
#include "core/CacheStateDisableCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// One sample: the constant's identifier as spelled in source, and its value converted to a string.
struct NamedConstant
{
    const char* identifier;
    std::string text;
};

// #constant stringises the argument without expanding it, so NAMED(ATTR_NAME_FREE_KB) gives
// {"ATTR_NAME_FREE_KB", ATTR_NAME_FREE_KB}, the spelling paired with the value.
#define NAMED(constant)                                                                                      \
    NamedConstant                                                                                            \
    {                                                                                                        \
#constant, constant                                                                                  \
    }

// A few words each subsystem publishes or reads, from the framework's own
// vocabulary up to the flash engine's.
const NamedConstant samples[] = {
    // framework
    NAMED(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID),
    NAMED(ATTR_NAME_EVENT_QUALIFIER),
    NAMED(ATTR_NAME_OLD_VALUE),
    NAMED(ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE),
    NAMED(ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE),
    NAMED(ATTR_VALUE_CURRENT_VALUE_TRUE),
    NAMED(OPERATION_DEVICE_INTERFACE),
    NAMED(ASSOCIATION_INTERCONNECT_PATH),
    NAMED(EVENT_SOURCE_VORPMOD_TREE_DELTA),
    // device types and discovery
    NAMED(ATTR_NAME_TBM_ADDRESS),
    NAMED(ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION),
    NAMED(ATTR_VALUE_LOCATION_INTERNAL),
    NAMED(ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE_COMPLETE),
    // controller information
    NAMED(ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT),
    NAMED(ATTR_NAME_RAID_6_STRIPE_SIZE),
    NAMED(ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_ERASE_ERROR),
    NAMED(ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE),
    // drive reading and enclosure flashing
    NAMED(ATTR_NAME_FREE_KB),
    NAMED(ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED),
    NAMED(ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED),
    NAMED(ATTR_VALUE_CACHE_WRITE_POLICY_READONLY),
    NAMED(OPERATION_WRITE_FLASH_SEP_FIRMWARE),
    // maintenance and controller flashing
    NAMED(ATTR_NAME_REENUMERATE_TYPE),
    NAMED(ATTR_NAME_MNP_ECC_RECOVERED_READ_ERRORS),
    NAMED(ATTR_VALUE_VALIDATE_FAILURE_REASON_UNINTERRUPTIBLE_PROCESS),
    NAMED(ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND),
};

#undef NAMED

TEST(Vocabulary, EachConstantHoldsItsOwnName)
{
    for (const auto& sample : samples)
    {
        // A constant whose text differs from its identifier fails here, and the message shows both
        // strings.
        EXPECT_EQ(sample.text, sample.identifier);
    }
}

// Accepts any range whose elements convert to std::string_view. A repeated word fails the insert
// and is reported by name. A word shorter than the prefix yields a shorter substring and fails the
// comparison rather than throwing.
template <typename Table>
void expectDistinctAndSelfNamed(const Table& table, const std::string& prefix)
{
    std::set<std::string_view> seen;
    for (std::string_view word : table)
    {
        EXPECT_TRUE(seen.insert(word).second) << word;
        EXPECT_EQ(word.substr(0, prefix.size()), prefix) << word;
    }
}

TEST(Vocabulary, ClosedSetsHaveTheirFixedMembersInOrder)
{
    using namespace Core::Vocabulary;

    // Asserting the size first stops the test before front() and back() could run on an empty set.
    // It also pins the count, so adding or dropping a member means updating this number.
    ASSERT_EQ(operationNames.size(), 72u);
    EXPECT_EQ(operationNames.front(), OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE);
    EXPECT_EQ(operationNames.back(), OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE);
    expectDistinctAndSelfNamed(operationNames, "OPERATION_");

    ASSERT_EQ(statusValues.size(), 72u);
    EXPECT_EQ(statusValues.front(), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(statusValues.back(), ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED);
    expectDistinctAndSelfNamed(statusValues, "ATTR_VALUE_STATUS_");

    ASSERT_EQ(deviceTypes.size(), 23u);
    // Device types are checked by position: 0, 4 and 22, the last of 23.
    EXPECT_EQ(deviceTypes[0], ATTR_VALUE_TYPE_MOD_ROOT);
    EXPECT_EQ(deviceTypes[4], ATTR_VALUE_TYPE_HBA);
    EXPECT_EQ(deviceTypes[22], ATTR_VALUE_TYPE_REMOTE_VOLUME);
    expectDistinctAndSelfNamed(deviceTypes, "ATTR_VALUE_TYPE_");

    ASSERT_EQ(associationNames.size(), 10u);
    EXPECT_EQ(associationNames.front(), ASSOCIATION_ACTIVE_SPARE);
    EXPECT_EQ(associationNames.back(), ASSOCIATION_INTERCONNECT_PATH);
    expectDistinctAndSelfNamed(associationNames, "ASSOCIATION_");
}

TEST(Vocabulary, CacheStateDisableCodeTableEndsAtItsMark)
{
    const auto& table = Core::cacheStateDisableCodes;
    EXPECT_EQ(table[0], ATTR_VALUE_CACHE_STATE_DISABLE_CODE_WRONG_BOARD);
    EXPECT_EQ(table[33], ATTR_VALUE_CACHE_STATE_DISABLE_CODE_CABLE_TO_BACKUP_SOURCE_ERROR);

    // The table carries no length of its own, so the loop counts entries up to
    // CACHE_STATE_DISABLE_CODE_TABLE_END. That marker must sit at index 34, right after the last
    // checked entry, 33.
    std::size_t end = 0;
    while (table[end] != Core::CACHE_STATE_DISABLE_CODE_TABLE_END)
    {
        ++end;
    }
    EXPECT_EQ(end, 34u);
    // Indices 11, 15 and 16 hold one shared value, so several table positions give the same code.
    EXPECT_EQ(table[11], table[15]);
    EXPECT_EQ(table[11], table[16]);
}

} // namespace
