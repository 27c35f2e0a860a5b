/*
 * Pins down what registerDeviceOperations and registerFlashOperations leave in the process-wide
 * tables: the device type table, the type-operation whitelist, the operation creators and the SCSI
 * status texts. RegistrationTable holds the expected content, one row per device type with its
 * operations in registration order. Each operation is marked as offered at once or only after a
 * client allows it by name. The parameterized test walks one type's whitelist and prototype list
 * and allows the by-name operations one at a time, while KeptPrototypeLists undoes each case's
 * changes. Other tests check counts, the order across types, repeat calls and the added status
 * texts, and death tests run registration in new processes in each order.
 */
#include "KeptPrototypeLists.h"
#include "commands/SCSIStatus.h"
#include "commands/StatusRegistration.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RegisterOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The registry is process-wide: every test here registers the library's
// operations (a no-op after the first time) and reads the tables as they are.

namespace
{

using Common::shared_ptr;
using Core::DeviceOperation;

// Marks an operation that is in the type's prototype list as soon as it is registered.
constexpr bool Enabled = true;
// Marks an operation that is only whitelisted until Core::allowOperation names it for the type.
constexpr bool ByName = false;

struct Registered
{
    const char* operation;
    bool enabled;
};

struct TypeRegistrations
{
    const char* type;
    std::vector<Registered> operations;
};

// Parameters print as their names in test listings.
void PrintTo(const TypeRegistrations& registrations, std::ostream* out)
{
    *out << registrations.type;
}

// Per device type, in the order of the device type table, the operations in
// registration order: those of registerDeviceOperations, then those of
// registerFlashOperations.
const std::vector<TypeRegistrations> RegistrationTable = {
    {ATTR_VALUE_TYPE_MOD_ROOT,
     {{OPERATION_DISCOVER_ARRAY_CONTROLLERS, Enabled},
      {OPERATION_DISCOVER_HOST_BUS_ADAPTERS, Enabled},
      {OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY, ByName},
      {OPERATION_WRITE_BUS_RESCAN_TYPE, ByName},
      {OPERATION_WRITE_SET_CAPABILITY_MASK, ByName},
      {OPERATION_WRITE_CACHE_SETTINGS, ByName}}},
    {ATTR_VALUE_TYPE_ARRAY,
     {{OPERATION_READ_ARRAY_INFO, Enabled},
      {OPERATION_DISCOVER_LOGICAL_DRIVES, Enabled},
      {OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE, Enabled},
      {OPERATION_WRITE_DEVICE_BLINK, ByName}}},
    {ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{OPERATION_READ_ARRAY_CONTROLLER_INFO, Enabled},
      {OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS, Enabled},
      {OPERATION_DISCOVER_PORTS, Enabled},
      {OPERATION_DISCOVER_SENSORS, Enabled},
      {OPERATION_DISCOVER_TASKS, ByName},
      {OPERATION_DISCOVER_ARRAYS, Enabled},
      {OPERATION_DISCOVER_STORAGE_ENCLOSURES, Enabled},
      {OPERATION_DISCOVER_EXPANDERS, ByName},
      {OPERATION_DISCOVER_SEPS, ByName},
      {OPERATION_DISCOVER_PHYSICAL_DRIVES, Enabled},
      {OPERATION_DISCOVER_TAPE_DRIVES, Enabled},
      {OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS, Enabled},
      {OPERATION_DISCOVER_REMOTE_VOLUMES, Enabled},
      {OPERATION_DISCOVER_STORAGE_VOLUMES, Enabled},
      {OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE, Enabled},
      {OPERATION_READ_DEVICE_LED_INFO, ByName},
      {OPERATION_READ_BMIC_COMMAND, ByName},
      {OPERATION_WRITE_CACHE_SETTINGS, ByName},
      {OPERATION_READ_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_DEVICE_BLINK, ByName},
      {OPERATION_WRITE_BMIC_COMMAND, ByName},
      {OPERATION_WRITE_REENUMERATE, ByName},
      {OPERATION_REQUERY_PHYSICAL_DEVICE, ByName},
      {OPERATION_READ_CONTROLLER_OFA_STATUS, ByName},
      {OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE, ByName},
      {OPERATION_WRITE_FLASH_NVRAM, ByName},
      {OPERATION_READ_NVRAM, ByName},
      {OPERATION_WRITE_FLASH_FBWC, ByName},
      {OPERATION_WRITE_FLASH_SEP_FIRMWARE, ByName},
      {OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE, ByName},
      {OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER, ByName},
      {OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE, ByName}}},
    {ATTR_VALUE_TYPE_DRIVE_CAGE,
     {{OPERATION_DISCOVER_PHYSICAL_DRIVES, Enabled},
      {OPERATION_DISCOVER_TAPE_DRIVES, Enabled},
      {OPERATION_WRITE_DEVICE_BLINK, ByName}}},
    {ATTR_VALUE_TYPE_EXPANDER,
     {{OPERATION_DISCOVER_PHYS, ByName},
      {OPERATION_READ_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_SCSI_COMMAND, ByName},
      {OPERATION_REQUERY_PHYSICAL_DEVICE, ByName},
      {OPERATION_SEND_SMP_COMMAND, ByName}}},
    {ATTR_VALUE_TYPE_LOGICAL_DRIVE,
     {{OPERATION_READ_LOGICAL_DRIVE_INFO, Enabled},
      {OPERATION_READ_EXPAND_REBUILD_INFO, Enabled},
      {OPERATION_DISCOVER_MIRROR_GROUPS, Enabled},
      {OPERATION_DISCOVER_PARITY_GROUPS, Enabled},
      {OPERATION_READ_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_DEVICE_BLINK, ByName}}},
    {ATTR_VALUE_TYPE_MIRROR_GROUP, {{OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE, Enabled}}},
    {ATTR_VALUE_TYPE_PARITY_GROUP, {{OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE, Enabled}}},
    {ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
     {{OPERATION_READ_PHYSICAL_DRIVE_INFO, Enabled},
      {OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE, Enabled},
      {OPERATION_DISCOVER_PHYS, ByName},
      {OPERATION_READ_EXTENDED_INFO, ByName},
      {OPERATION_WRITE_DEVICE_BLINK, ByName},
      {OPERATION_READ_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_SCSI_COMMAND, ByName},
      {OPERATION_SEND_ATA_COMMAND, ByName},
      {OPERATION_REQUERY_PHYSICAL_DEVICE, ByName},
      {OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER, ByName},
      {OPERATION_WRITE_FLASH_PHYSICAL_DRIVE, ByName},
      {OPERATION_SENSE_DEFERRED_UPDATE_STATUS, ByName},
      {OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE, ByName}}},
    {ATTR_VALUE_TYPE_TAPE_DRIVE,
     {{OPERATION_READ_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_SCSI_COMMAND, ByName},
      {OPERATION_REQUERY_PHYSICAL_DEVICE, ByName},
      {OPERATION_DISCOVER_PHYS, ByName},
      {OPERATION_WRITE_FLASH_TAPE_DRIVE, ByName}}},
    {ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE,
     {{OPERATION_READ_EXTENDED_INFO, Enabled},
      {OPERATION_SEND_ATA_COMMAND, ByName},
      {OPERATION_READ_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE, ByName}}},
    {ATTR_VALUE_TYPE_PORT,
     {{OPERATION_ASSOCIATION_PORT_DEVICE, Enabled}, {OPERATION_READ_PORT_INFO, Enabled}}},
    {ATTR_VALUE_TYPE_SEP,
     {{OPERATION_DISCOVER_PHYS, ByName},
      {OPERATION_READ_SCSI_COMMAND, ByName},
      {OPERATION_WRITE_SCSI_COMMAND, ByName},
      {OPERATION_REQUERY_PHYSICAL_DEVICE, ByName},
      {OPERATION_WRITE_FLASH_SEP_FIRMWARE, ByName},
      {OPERATION_WRITE_FLASH_SES_FIRMWARE, ByName},
      {OPERATION_WRITE_RESET_SEP, ByName},
      {OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE, ByName}}},
    {ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
     {{OPERATION_DISCOVER_DRIVE_CAGES, Enabled},
      {OPERATION_DISCOVER_NON_OSTRELARRAY_PHYSICAL_DRIVES, Enabled},
      {OPERATION_DISCOVER_EXPANDERS, ByName},
      {OPERATION_DISCOVER_SEPS, ByName},
      {OPERATION_WRITE_DEVICE_BLINK, ByName},
      {OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT, Enabled},
      {OPERATION_WRITE_FLASH_BACKPLANE_PIC, ByName}}},
    {ATTR_VALUE_TYPE_HBA,
     {{OPERATION_DISCOVER_STORAGE_ENCLOSURES, Enabled},
      {OPERATION_DISCOVER_NON_OSTRELARRAY_PHYSICAL_DRIVES, Enabled},
      {OPERATION_DISCOVER_STORAGE_VOLUMES, Enabled},
      {OPERATION_WRITE_FLASH_SEP_FIRMWARE, ByName}}},
    {ATTR_VALUE_TYPE_STORAGE_VOLUME,
     {{OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE, Enabled}, {OPERATION_DISCOVER_DISK_EXTENTS, Enabled}}},
    {ATTR_VALUE_TYPE_REMOTE_VOLUME, {{OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER, Enabled}}},
};

// Runs both registration functions, device first and then flash. A repeat call leaves the tables
// as they were, as RegistersSeventeenTypesAndTheirPairsOnce checks.
void registerEverything()
{
    registerDeviceOperations();
    registerFlashOperations();
}

// Collects the operation names of every whitelist row for the type, in table order. A type that no
// row names gives an empty vector.
std::vector<std::string> whitelistOf(const std::string& type)
{
    std::vector<std::string> names;
    for (const Core::TypeOperationRow& row : Core::typeOperationTable())
    {
        if (row.typeName == type)
        {
            names.push_back(row.operationName);
        }
    }
    return names;
}

// EXPECT_GE lets the test go on after a miss. at() then gets -1 cast to the largest size_t and
// throws std::out_of_range, which fails the test instead of reading outside the table.
Core::OperationList& prototypesOf(const std::string& type)
{
    const int row = Core::findDeviceType(type.c_str());
    EXPECT_GE(row, 0) << type;
    return *Core::deviceTypeTable().at(static_cast<std::size_t>(row)).prototypes;
}

// Lists the prototype names in list order so a list can be compared with the expected vectors.
std::vector<std::string> namesIn(const Core::OperationList& list)
{
    std::vector<std::string> names;
    for (const shared_ptr<DeviceOperation>& operation : list)
    {
        names.push_back(operation->name());
    }
    return names;
}

class RegistrationTableTest : public ::testing::TestWithParam<TypeRegistrations>
{
protected:
    // Registration runs before the kept lists are created, so each case starts from the registered
    // tables with a fresh KeptPrototypeLists.
    void SetUp() override
    {
        registerEverything();
        m_keptLists.emplace();
    }
    void TearDown() override { m_keptLists.reset(); }

    // What each case allows is taken back after it.
    std::optional<OperationsTest::KeptPrototypeLists> m_keptLists;
};

// The whitelist holds every pair of the type in registration order; the type
// offers the enabled ones at once, in that order, and each of the others at
// the end of its list once a client allows it by name.
TEST_P(RegistrationTableTest, TypeOffersItsEnabledOperationsAndTheOthersWhenAllowed)
{
    const TypeRegistrations& expected = GetParam();
    std::vector<std::string> all;
    std::vector<std::string> enabled;
    for (const Registered& registered : expected.operations)
    {
        all.push_back(registered.operation);
        if (registered.enabled)
        {
            enabled.push_back(registered.operation);
        }
    }
    // The whitelist holds every registered operation of the type, enabled or not, in
    // RegistrationTable order.
    EXPECT_EQ(whitelistOf(expected.type), all);

    Core::OperationList& prototypes = prototypesOf(expected.type);
    // ASSERT stops the case here if the starting list differs, since each later expectation
    // extends this list.
    ASSERT_EQ(namesIn(prototypes), enabled);

    std::vector<std::string> offered = enabled;
    for (const Registered& registered : expected.operations)
    {
        if (!registered.enabled)
        {
            // Each allow appends just that operation. For DRIVE_CAGE, allowing WRITE_DEVICE_BLINK
            // turns the list into DISCOVER_PHYSICAL_DRIVES, DISCOVER_TAPE_DRIVES,
            // WRITE_DEVICE_BLINK. For PORT nothing is allowed.
            Core::allowOperation(expected.type, registered.operation);
            offered.push_back(registered.operation);
            EXPECT_EQ(namesIn(prototypes), offered) << "after allowing " << registered.operation;
        }
    }
    // Allowing again changes nothing.
    for (const Registered& registered : expected.operations)
    {
        // Enabled operations and ones already allowed are allowed again here; neither may add a
        // second prototype.
        Core::allowOperation(expected.type, registered.operation);
    }
    EXPECT_EQ(namesIn(prototypes), offered);
}

// Drops as many leading characters as ATTR_VALUE_TYPE_ has (16). A type value spelled like its
// constant then gives a test name such as ARRAY_CONTROLLER.
std::string typeName(const ::testing::TestParamInfo<TypeRegistrations>& info)
{
    std::string name = info.param.type;
    return name.substr(std::string("ATTR_VALUE_TYPE_").size());
}

INSTANTIATE_TEST_SUITE_P(DeviceTypes, RegistrationTableTest, ::testing::ValuesIn(RegistrationTable),
                         typeName);

// 17 device types in table order and 107 pairs; the device types that no
// registration names have no row, so their devices offer nothing.
TEST(Registration, RegistersSeventeenTypesAndTheirPairsOnce)
{
    registerEverything();
    std::vector<std::string> types;
    for (const Core::DeviceTypeRow& row : Core::deviceTypeTable())
    {
        // The table's type order is compared with RegistrationTable's order, so a reordered
        // registration fails.
        types.push_back(row.typeName);
    }
    std::vector<std::string> expectedTypes;
    std::size_t pairs = 0;
    for (const TypeRegistrations& expected : RegistrationTable)
    {
        expectedTypes.push_back(expected.type);
        pairs += expected.operations.size();
    }
    EXPECT_EQ(types, expectedTypes);
    // This count checks RegistrationTable itself: 6 for the mod root, 33 for the array controller
    // and so on, 107 in all.
    EXPECT_EQ(pairs, 107u);
    EXPECT_EQ(Core::typeOperationTable().size(), pairs);
    for (const char* unregistered :
         {ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
          ATTR_VALUE_TYPE_PHY, ATTR_VALUE_TYPE_SENSOR, ATTR_VALUE_TYPE_TASK, ATTR_VALUE_TYPE_DISK_EXTENT})
    {
        // A type with no row answers -1, so the devices of these six types reach empty prototype
        // lists.
        EXPECT_EQ(Core::findDeviceType(unregistered), -1) << unregistered;
    }

    // Later calls register nothing more.
    const std::size_t creators = Core::operationCreatorList().size();
    // Status rows are counted too, because registration also adds status texts.
    const std::size_t statusRows = SCSIStatus::statusTable().size();
    // This second call must add no type, pair, creator or status row.
    registerEverything();
    EXPECT_EQ(Core::deviceTypeTable().size(), expectedTypes.size());
    EXPECT_EQ(Core::typeOperationTable().size(), pairs);
    EXPECT_EQ(Core::operationCreatorList().size(), creators);
    EXPECT_EQ(SCSIStatus::statusTable().size(), statusRows);
}

// The whitelist's order across types: the expander's SMP command follows the
// SEP's first registrations, and the flash operations follow everything of
// registerDeviceOperations.
TEST(Registration, WhitelistKeepsTheOrderOfRegistration)
{
    registerEverything();
    const Core::TypeOperationTable& rows = Core::typeOperationTable();
    // Finds the first row with the given type and operation. On a miss it records a failure and
    // answers rows.size(), an index that matches no real row.
    const auto indexOf = [&rows](const std::string& type, const std::string& operation)
    {
        for (std::size_t index = 0; index < rows.size(); ++index)
        {
            if (rows[index].typeName == type && rows[index].operationName == operation)
            {
                return index;
            }
        }
        ADD_FAILURE() << type << " " << operation << " not registered";
        return rows.size();
    };
    const std::size_t smp = indexOf(ATTR_VALUE_TYPE_EXPANDER, OPERATION_SEND_SMP_COMMAND);
    // The SMP command is the expander's last pair, yet it comes right after a SEP row. This shows
    // the whitelist interleaves types instead of grouping them as RegistrationTable lists them.
    EXPECT_EQ(smp, indexOf(ATTR_VALUE_TYPE_SEP, OPERATION_REQUERY_PHYSICAL_DEVICE) + 1);
    // The first flash pair follows the last device pair, the remote volume's association, which is
    // also RegistrationTable's last entry.
    EXPECT_EQ(
        indexOf(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE),
        indexOf(ATTR_VALUE_TYPE_REMOTE_VOLUME, OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER) + 1);
    // The whitelist ends with the HBA's flash SEP firmware pair.
    EXPECT_EQ(rows.back().typeName, ATTR_VALUE_TYPE_HBA);
    EXPECT_EQ(rows.back().operationName, OPERATION_WRITE_FLASH_SEP_FIRMWARE);
}

// Formats the command status as four hex digits, then the SCSI status, sense key, ASC and ASCQ as
// two each, then the text. For example, 0xFFFF, 2, 5, 0x24 and 0xFF give the 17-character prefix
// "FFFF 02 05 24 FF ".
std::string describe(const SCSIStatus::StatusTextEntry& entry)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04X %02X %02X %02X %02X ", entry.commandStatus, entry.scsiStatus,
                  entry.senseKey, entry.asc, entry.ascq);
    return text + std::string(entry.text);
}

// Each of the three status texts the registration adds is in the table once,
// under any command status, with the flash error last.
TEST(Registration, AddsTheInvalidFieldAndFlashErrorStatusTextsOnce)
{
    registerEverything();
    std::vector<std::string> added;
    for (const SCSIStatus::StatusTextEntry& entry : SCSIStatus::statusTable())
    {
        // Only the three texts that registration adds are collected, in table order, so a text
        // that appears twice shows up as an extra entry.
        const std::string text = entry.text;
        if (text == ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB ||
            text == ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST ||
            text == ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)
        {
            added.push_back(describe(entry));
        }
    }
    const std::vector<std::string> expected = {
        "FFFF 02 05 24 FF ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB",
        "FFFF 02 05 26 FF ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST",
        "FFFF 02 05 2C FF ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR",
    };
    EXPECT_EQ(added, expected);
    const Common::list<SCSIStatus::StatusTextEntry> table = SCSIStatus::statusTable();
    ASSERT_FALSE(table.empty());
    // std::prev of end is the last row, so the flash error text must be the table's final entry.
    EXPECT_EQ(describe(*std::prev(table.end())), expected.back());
}

// Runs in a fresh process: the two functions in the given order, optionally
// after the flash status text was added on its own. Answers 0 when every
// pair ends up registered.
int registerInFreshProcess(bool flashStatusFirst, bool flashOperationsFirst)
{
    // A false answer means the flash status text was already in the table before this step.
    if (flashStatusFirst && !registerFlashStatusCodes())
    {
        std::fprintf(stderr, "flash status text was already added\n");
        return 1;
    }
    if (flashOperationsFirst)
    {
        registerFlashOperations();
        registerDeviceOperations();
    }
    else
    {
        registerDeviceOperations();
        registerFlashOperations();
    }
    int failures = 0;
    for (const TypeRegistrations& expected : RegistrationTable)
    {
        for (const Registered& registered : expected.operations)
        {
            // Each registered operation must appear somewhere among its type's rows; order is not
            // checked here.
            const std::vector<std::string> whitelist = whitelistOf(expected.type);
            if (std::find(whitelist.begin(), whitelist.end(), registered.operation) == whitelist.end())
            {
                std::fprintf(stderr, "%s %s missing\n", expected.type, registered.operation);
                ++failures;
            }
        }
    }
    // The type table must also have exactly as many rows as RegistrationTable, which is 17.
    return failures == 0 && Core::deviceTypeTable().size() == RegistrationTable.size() ? 0 : 1;
}

// One death test case: its name and the optional first steps that registerInFreshProcess takes.
struct Order
{
    const char* name;
    bool flashStatusFirst;
    bool flashOperationsFirst;
};

void PrintTo(const Order& order, std::ostream* out)
{
    *out << order.name;
}

// The DeathTest suffix makes googletest run these cases before the binary's other tests.
class RegistrationOrderDeathTest : public ::testing::TestWithParam<Order>
{
};

// Whatever ran first, both functions together register every pair; in
// particular a flash status text added before does not keep the flash
// operations out.
TEST_P(RegistrationOrderDeathTest, EveryPairIsRegistered)
{
    // The threadsafe style re-runs the test binary for the child and runs only this test there.
    // Its registry therefore starts empty whatever the parent has registered, whereas a forked
    // child would inherit those tables.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Order order = GetParam();
    // The empty pattern accepts any stderr output, so only the exit code decides the result.
    EXPECT_EXIT(std::exit(registerInFreshProcess(order.flashStatusFirst, order.flashOperationsFirst)),
                ::testing::ExitedWithCode(0), "");
}

// Three orders: device then flash, flash then device, and the flash status text added before
// device then flash.
INSTANTIATE_TEST_SUITE_P(Registration, RegistrationOrderDeathTest,
                         ::testing::Values(Order{"DeviceThenFlash", false, false},
                                           Order{"FlashThenDevice", false, true},
                                           Order{"FlashStatusTextAddedBefore", true, false}),
                         [](const ::testing::TestParamInfo<Order>& info)
                         { return std::string(info.param.name); });

} // namespace
