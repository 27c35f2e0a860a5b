/*
 * Tests the operation registration tables. Each device type name points to a prototype list.
 * Type–operation pairs are recorded, and one creator per operation name is shared across types. An
 * enabled pair puts a prototype on the type's list at once, while a held-back pair does so only
 * when allowOperation names it. The tables are never cleared, so each test uses its own type names
 * and a local tag struct, which gives it a separate DeviceOperationRegistry<Tag> list, and it
 * checks table sizes against what was there before.
 */
#include "TestDevices.h"

#include "core/DeviceOperationRegistry.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/OperationNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The registry's tables are process-wide and never shrink: every test here
// registers device types of its own.

namespace
{

using Common::shared_ptr;
using Core::DeviceOperation;
using Core::OperationList;

// An operation class with a fixed name, as the registration table names them.
template <const char* Name>
class Operation : public DeviceOperation
{
public:
    Operation() : DeviceOperation(7) {}
    // Name is a const char* template argument, so each name constant makes a distinct class. The
    // registry tells operations apart by the name they report.
    std::string name() const override { return Name; }
    EnAction action() const override { return ACTION_READ; }
};

using ReadArrayInfo = Operation<OPERATION_READ_ARRAY_INFO>;
using DeviceBlink = Operation<OPERATION_WRITE_DEVICE_BLINK>;
using ReadNvram = Operation<OPERATION_READ_NVRAM>;

// Each call builds a new creator object. Repeated registrations therefore pass distinct pointers,
// and the registry must match them by operation name.
template <class T>
shared_ptr<Core::DeviceOperationCreatorBase> creatorOf()
{
    return shared_ptr<Core::DeviceOperationCreatorBase>(new Core::DeviceOperationCreator<T>());
}

std::vector<std::string> namesIn(const OperationList& list)
{
    std::vector<std::string> names;
    for (const shared_ptr<DeviceOperation>& operation : list)
    {
        names.push_back(operation->name());
    }
    return names;
}

// Builds an operation from every registered creator to read its name. A count of 1 shows that a
// single creator serves every type that registered that name.
std::size_t creatorsNamed(const std::string& name)
{
    std::size_t count = 0;
    for (const auto& creator : Core::operationCreatorList())
    {
        count += creator->create()->name() == name ? 1 : 0;
    }
    return count;
}

// The prototype list of a device class of one test.
template <class Tag>
OperationList& listOf()
{
    // Each Tag type has its own static list, so a struct declared inside one test gives a list no
    // other test touches.
    return Core::DeviceOperationRegistry<Tag>::prototypes();
}

TEST(OperationRegistration, EnabledOperationsAreOfferedAtOnceTheOthersWhenAllowed)
{
    struct Controller;
    const std::string type = "TEST_TYPE_REGISTRY_CONTROLLER";
    OperationList& list = listOf<Controller>();
    Core::registerDeviceType(type, &list);
    ASSERT_GE(Core::findDeviceType(type.c_str()), 0);
    EXPECT_EQ(Core::deviceTypeTable()[Core::findDeviceType(type.c_str())].prototypes, &list);

    Core::registerOperation(type, creatorOf<ReadArrayInfo>(), true);
    Core::registerOperation(type, creatorOf<DeviceBlink>(), false);
    Core::registerOperation(type, creatorOf<ReadNvram>(), false);
    // Only the enabled pair is on the list. The two held-back pairs wait for allowOperation.
    EXPECT_EQ(namesIn(list), (std::vector<std::string>{OPERATION_READ_ARRAY_INFO}));

    Core::allowOperation(type, OPERATION_READ_NVRAM);
    Core::allowOperation(type, OPERATION_WRITE_DEVICE_BLINK);
    // Allowed prototypes are appended in the order of the allowOperation calls, not the order of
    // registration, so NVRAM comes before blink.
    EXPECT_EQ(namesIn(list), (std::vector<std::string>{OPERATION_READ_ARRAY_INFO, OPERATION_READ_NVRAM,
                                                       OPERATION_WRITE_DEVICE_BLINK}));

    // The front prototype is kept so the loop can check that no call replaces or reorders it.
    const shared_ptr<DeviceOperation> allowed = list.front();
    struct Case
    {
        const char* what;
        std::string type;
        std::string operation;
    };
    const Case unchanged[] = {
        {"already enabled", type, OPERATION_READ_ARRAY_INFO},
        {"already allowed", type, OPERATION_READ_NVRAM},
        {"no operation of that name", type, OPERATION_READ_ARRAY_CONTROLLER_PRESENTATION},
        {"pair never registered", type, OPERATION_WRITE_FLASH_NVRAM},
        {"type never registered", "TEST_TYPE_REGISTRY_UNKNOWN", OPERATION_READ_NVRAM},
    };
    // Each case must be a no-op: the list stays at three entries with the same first object. This
    // covers repeats, unknown operation names, unregistered pairs and unregistered types.
    for (const Case& c : unchanged)
    {
        SCOPED_TRACE(c.what);
        Core::allowOperation(c.type, c.operation);
        EXPECT_EQ(list.size(), 3u);
        EXPECT_EQ(list.front().get(), allowed.get());
    }
}

TEST(OperationRegistration, ASecondRegistrationOfAPairChangesNothing)
{
    struct Drive;
    const std::string type = "TEST_TYPE_REGISTRY_DRIVE";
    OperationList& list = listOf<Drive>();
    Core::registerDeviceType(type, &list);
    Core::registerOperation(type, creatorOf<ReadArrayInfo>(), true);
    Core::registerOperation(type, creatorOf<DeviceBlink>(), false);
    // Sizes are taken after the first registrations, so the repeated calls below must add nothing
    // to either table.
    const std::size_t pairs = Core::typeOperationTable().size();
    const std::size_t creators = Core::operationCreatorList().size();

    Core::registerOperation(type, creatorOf<ReadArrayInfo>(), true);
    // Re-registering a held-back pair with the enabled flag still leaves it off the list.
    Core::registerOperation(type, creatorOf<DeviceBlink>(), true);
    EXPECT_EQ(Core::typeOperationTable().size(), pairs);
    EXPECT_EQ(Core::operationCreatorList().size(), creators);
    EXPECT_EQ(namesIn(list), (std::vector<std::string>{OPERATION_READ_ARRAY_INFO}))
        << "an enabled second registration does not enable a held-back pair";

    // registerTypeOperation returns true only when it adds a new pair. The lower-case type name
    // counts as a new type, so its pair is new.
    EXPECT_FALSE(Core::registerTypeOperation(type, OPERATION_READ_ARRAY_INFO));
    EXPECT_TRUE(Core::registerTypeOperation(type, OPERATION_READ_NVRAM));
    EXPECT_FALSE(Core::registerTypeOperation(type, OPERATION_READ_NVRAM));
    EXPECT_TRUE(Core::registerTypeOperation("test_type_registry_drive", OPERATION_READ_NVRAM))
        << "names compare case-sensitively";
}

// Two types register the same two operations. There is still one creator per operation, but each
// type's list gets its own prototype object, as the pointer comparisons at the end show.
TEST(OperationRegistration, OneCreatorServesEveryTypeWithAPrototypeEach)
{
    struct Array;
    struct Cage;
    const std::string arrayType = "TEST_TYPE_REGISTRY_ARRAY";
    const std::string cageType = "TEST_TYPE_REGISTRY_CAGE";
    Core::registerDeviceType(arrayType, &listOf<Array>());
    Core::registerDeviceType(cageType, &listOf<Cage>());

    Core::registerOperation(arrayType, creatorOf<ReadArrayInfo>(), true);
    Core::registerOperation(cageType, creatorOf<ReadArrayInfo>(), true);
    Core::registerOperation(arrayType, creatorOf<DeviceBlink>(), false);
    Core::registerOperation(cageType, creatorOf<DeviceBlink>(), false);
    Core::allowOperation(arrayType, OPERATION_WRITE_DEVICE_BLINK);
    Core::allowOperation(cageType, OPERATION_WRITE_DEVICE_BLINK);

    EXPECT_EQ(creatorsNamed(OPERATION_READ_ARRAY_INFO), 1u);
    EXPECT_EQ(creatorsNamed(OPERATION_WRITE_DEVICE_BLINK), 1u);
    ASSERT_EQ(namesIn(listOf<Array>()), namesIn(listOf<Cage>()));
    ASSERT_EQ(listOf<Array>().size(), 2u);
    EXPECT_NE(listOf<Array>().front().get(), listOf<Cage>().front().get());
    EXPECT_NE(std::next(listOf<Array>().begin())->get(), std::next(listOf<Cage>().begin())->get());
}

// A second registration of a type name is ignored: the row index, the table size and the first
// list all stay. An unknown name gives -1.
TEST(OperationRegistration, DeviceTypesKeepTheirFirstRow)
{
    struct First;
    struct Second;
    const std::string type = "TEST_TYPE_REGISTRY_ROWS";
    Core::registerDeviceType(type, &listOf<First>());
    const int row = Core::findDeviceType(type.c_str());
    const std::size_t rows = Core::deviceTypeTable().size();
    Core::registerDeviceType(type, &listOf<Second>());

    EXPECT_EQ(Core::findDeviceType(type.c_str()), row);
    EXPECT_EQ(Core::deviceTypeTable().size(), rows);
    EXPECT_EQ(Core::deviceTypeTable()[row].prototypes, &listOf<First>());
    EXPECT_EQ(Core::findDeviceType("TEST_TYPE_REGISTRY_NEVER"), -1);

    // A 300-character name is stored and found again without being cut short.
    const std::string longName(300, 'X');
    Core::registerDeviceType(longName, &listOf<Second>());
    EXPECT_EQ(Core::deviceTypeTable()[Core::findDeviceType(longName.c_str())].typeName, longName)
        << "long names are kept whole";
}

// With no row for the type there is no list to add to. Both calls must return without creating a
// row.
TEST(OperationRegistration, AnEnabledOperationOfAnUnregisteredTypeGoesNowhere)
{
    Core::registerOperation("TEST_TYPE_REGISTRY_NO_ROW", creatorOf<ReadNvram>(), true);
    EXPECT_EQ(Core::findDeviceType("TEST_TYPE_REGISTRY_NO_ROW"), -1);
    Core::allowOperation("TEST_TYPE_REGISTRY_NO_ROW", OPERATION_READ_NVRAM);
}

// Every Disk reaches the same class-wide list through OperationRegistry, so a prototype added
// through one Disk is seen by the other. Shelf has its own list, which stays empty.
TEST(OperationRegistration, EveryDeviceOfAClassSharesTheClassList)
{
    CoreTest::Disk first("PD:1");
    CoreTest::Disk second("PD:2");
    CoreTest::Shelf shelf;
    auto registryOf = [](Core::Device& device) { return dynamic_cast<Core::OperationRegistry*>(&device); };

    const shared_ptr<DeviceOperation> prototype(new ReadArrayInfo());
    registryOf(first)->add(prototype);
    ASSERT_EQ(std::distance(registryOf(second)->begin(), registryOf(second)->end()), 1);
    EXPECT_EQ(registryOf(second)->begin()->get(), prototype.get());
    EXPECT_TRUE(registryOf(shelf)->begin() == registryOf(shelf)->end()) << "another class has its own list";

    // The Disk list is process-wide and other tests build Disks, so it is emptied before the test
    // ends.
    Core::DeviceOperationRegistry<CoreTest::Disk>::prototypes().clear();
}

} // namespace
