/*
 * Checks how a DeviceFinder walks a device tree and collects the devices that meet every attribute
 * and operation criterion. It can walk down in pre-order from a start device, or up through
 * parents. A fixture builds one fixed tree below a test root and keeps pointers to its nodes, so
 * each test can mark some deleted or give them attributes or operations before it searches. The
 * find helper turns the finder's out-parameter call into a returned list, and keysOf and keyOf
 * turn results into key texts for comparison. Tests also cover DeletedDeviceFinder, which still
 * reaches deleted devices, and the free helpers that find parent controllers and drives.
 */
#include "TestDevices.h"

#include "core/DeletedDeviceFinder.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Attribute;
using Core::Device;
using Core::DeviceFinder;
using CoreTest::KeyedDevice;
using CoreTest::Node;
using CoreTest::Root;

// Maps each found device to its key. The reference cast throws std::bad_cast if a result is not a
// KeyedDevice, so every device in these trees must derive from it.
std::vector<std::string> keysOf(const Core::DeviceList& devices)
{
    std::vector<std::string> keys;
    for (const shared_ptr<Device>& device : devices)
    {
        keys.push_back(dynamic_cast<KeyedDevice&>(*device).key());
    }
    return keys;
}

// Gives "(none)" for an empty pointer, so a search that found nothing compares as a plain string
// in EXPECT_EQ.
std::string keyOf(const shared_ptr<Device>& device)
{
    return device ? dynamic_cast<KeyedDevice&>(*device).key() : "(none)";
}

// root
//   AC:1 array controller: LD:1, PD:1, SE:1 enclosure (PD:2)
//   HBA:1 host bus adapter: PD:3
//   FAC:1 failed array controller: PD:4
class DeviceFinderTree : public ::testing::Test
{
protected:
    // Builds a fresh tree for each test, so marks and attributes set by one test never reach the
    // next. Children are added in the order that the expected pre-order lists assume.
    void SetUp() override
    {
        root = Root::make();
        ac = add(root, ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "AC:1");
        add(ac, ATTR_VALUE_TYPE_LOGICAL_DRIVE, "LD:1");
        pd1 = add(ac, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:1");
        se = add(ac, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "SE:1");
        pd2 = add(se, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:2");
        hba = add(root, ATTR_VALUE_TYPE_HBA, "HBA:1");
        pd3 = add(hba, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:3");
        fac = add(root, ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER, "FAC:1");
        pd4 = add(fac, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:4");
    }

    void TearDown() override { root->release(); }

    // EXPECT_TRUE records a refused child without stopping the test, and the node is still
    // returned so later lines can run.
    static shared_ptr<Node> add(const shared_ptr<Device>& parent, const char* type, const char* key)
    {
        shared_ptr<Node> node(new Node(type, key));
        EXPECT_TRUE(parent->addDevice(node));
        return node;
    }

    // Starts from an empty list because find appends to the list it is given rather than clearing
    // it, as the upward test shows.
    Core::DeviceList find(DeviceFinder& finder, int mode)
    {
        Core::DeviceList found;
        finder.find(found, mode);
        return found;
    }

    shared_ptr<Root> root;
    shared_ptr<Node> ac, pd1, se, pd2, hba, pd3, fac, pd4;
};

TEST_F(DeviceFinderTree, WithoutCriteriaEveryPresentDeviceMatchesInPreOrder)
{
    DeviceFinder finder(root);
    EXPECT_EQ(keysOf(find(finder, DeviceFinder::MODE_DOWN)),
              (std::vector<std::string>{"MR:0", "AC:1", "LD:1", "PD:1", "SE:1", "PD:2", "HBA:1", "PD:3",
                                        "FAC:1", "PD:4"}));

    // Only SE:1 is marked, yet PD:2 below it also disappears from the walk.
    se->markDeleted();
    EXPECT_EQ(keysOf(find(finder, DeviceFinder::MODE_DOWN)),
              (std::vector<std::string>{"MR:0", "AC:1", "LD:1", "PD:1", "HBA:1", "PD:3", "FAC:1", "PD:4"}))
        << "a deleted device hides its subtree";

    // DeletedDeviceFinder still enters the deleted SE:1, so PD:2 is found again next to PD:1 under
    // the type criterion.
    Core::DeletedDeviceFinder deletedFinder(ac);
    deletedFinder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    EXPECT_EQ(keysOf(find(deletedFinder, DeviceFinder::MODE_DOWN)),
              (std::vector<std::string>{"PD:1", "PD:2"}));
    // Started at the deleted device itself, find lists it and its child, while findFirst gives
    // nothing.
    Core::DeletedDeviceFinder deletedStart(se);
    EXPECT_EQ(keysOf(find(deletedStart, DeviceFinder::MODE_DOWN)),
              (std::vector<std::string>{"SE:1", "PD:2"}));
    EXPECT_FALSE(deletedStart.findFirst(DeviceFinder::MODE_DOWN)) << "findFirst skips deleted devices";
}

TEST_F(DeviceFinderTree, UpwardsTheNearestComesFirstAndADeletedDeviceEndsTheWalk)
{
    DeviceFinder finder(pd2);
    // From PD:2 the walk climbs parent by parent to the root, nearest first.
    EXPECT_EQ(keysOf(find(finder, DeviceFinder::MODE_UP)),
              (std::vector<std::string>{"PD:2", "SE:1", "AC:1", "MR:0"}));
    // 3 is taken as neither MODE_UP nor MODE_DOWN, so only the start device itself is checked.
    EXPECT_EQ(keysOf(find(finder, 3)), (std::vector<std::string>{"PD:2"}))
        << "any other mode tests the start";

    Core::DeviceList found;
    found.push_back(root);
    finder.find(found, 3);
    EXPECT_EQ(keysOf(found), (std::vector<std::string>{"MR:0", "PD:2"})) << "the list is not cleared";

    // With SE:1 deleted, the upward walk lists only PD:2: the deleted parent is neither listed nor
    // passed through to AC:1.
    se->markDeleted();
    EXPECT_EQ(keysOf(find(finder, DeviceFinder::MODE_UP)), (std::vector<std::string>{"PD:2"}));
    EXPECT_EQ(keyOf(finder.findFirst(DeviceFinder::MODE_UP)), "PD:2");
    // A deleted start device gives nothing upward, not even itself.
    DeviceFinder fromDeleted(se);
    EXPECT_FALSE(fromDeleted.findFirst(DeviceFinder::MODE_UP));
}

TEST_F(DeviceFinderTree, CriteriaCompareAttributeTexts)
{
    // The bay is empty on PD:1, "5" on PD:2 and "05" on PD:3, and absent on every other device, so
    // the empty criterion does not match devices without a bay.
    pd1->setAttribute(Attribute(ATTR_NAME_BAY, ""));
    pd2->setAttribute(Attribute(ATTR_NAME_BAY, "5"));
    pd3->setAttribute(Attribute(ATTR_NAME_BAY, "05"));

    struct Case
    {
        const char* what;
        Core::AttributeValue value;
        std::vector<std::string> found;
    };
    // Integer 5 matches "5" but not "05", so the value is compared as its decimal text, not as a
    // number.
    const Case cases[] = {
        {"empty text matches an empty attribute only", "", {"PD:1"}},
        {"an integer matches its decimal text", Core::AttributeValue(5), {"PD:2"}},
        {"texts compare whole", "05", {"PD:3"}},
        {"no match", "6", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DeviceFinder finder(root);
        finder.addCriterion(ATTR_NAME_BAY, c.value);
        EXPECT_EQ(keysOf(find(finder, DeviceFinder::MODE_DOWN)), c.found);
    }

    DeviceFinder finder(root);
    // The pair overload and the two-argument overload feed the same criterion set, and the later
    // "5" takes the place of "6" under the bay name.
    finder.addCriterion(Common::pair<std::string, Core::AttributeValue>(ATTR_NAME_BAY, "6"));
    finder.addCriterion(ATTR_NAME_BAY, "5");
    EXPECT_EQ(keysOf(find(finder, DeviceFinder::MODE_DOWN)), (std::vector<std::string>{"PD:2"}))
        << "a criterion of the same name replaces the first";
    // PD:2 has bay 5 but is not a host bus adapter, and HBA:1 has no bay, so no device meets both
    // criteria.
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA);
    EXPECT_TRUE(find(finder, DeviceFinder::MODE_DOWN).empty()) << "every criterion must hold";
}

TEST_F(DeviceFinderTree, OperationCriteriaAskForOfferedOperations)
{
    // One operation object is offered to two devices, and the finder checks devices by operation
    // name.
    const shared_ptr<Core::DeviceOperation> blink(
        new CoreTest::NamedOperation(7, OPERATION_WRITE_DEVICE_BLINK));
    pd2->offer(blink);
    hba->offer(blink);

    DeviceFinder finder(root);
    // Asking for the same operation twice behaves as asking once.
    finder.addOperation(OPERATION_WRITE_DEVICE_BLINK);
    finder.addOperation(OPERATION_WRITE_DEVICE_BLINK);
    EXPECT_EQ(keysOf(find(finder, DeviceFinder::MODE_DOWN)), (std::vector<std::string>{"PD:2", "HBA:1"}));
    EXPECT_EQ(keyOf(finder.findFirst(DeviceFinder::MODE_DOWN)), "PD:2");
    // The type criterion and the offered operation must both hold, so the first match moves from
    // PD:2 to HBA:1.
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA);
    EXPECT_EQ(keyOf(finder.findFirst(DeviceFinder::MODE_DOWN)), "HBA:1");
    // No device offers the NVRAM read, so once it is also required nothing matches.
    finder.addOperation(OPERATION_READ_NVRAM);
    EXPECT_FALSE(finder.findFirst(DeviceFinder::MODE_DOWN));
}

TEST_F(DeviceFinderTree, ParentControllers)
{
    struct Case
    {
        const char* what;
        shared_ptr<Device> start;
        std::string controller;
        std::string arrayController;
    };
    // A failed array controller counts as an array controller here, while a host bus adapter
    // counts as a controller but not as an array controller.
    const Case cases[] = {
        {"drive below an array controller", pd2, "AC:1", "AC:1"},
        {"a controller is its own", ac, "AC:1", "AC:1"},
        {"drive below a host bus adapter", pd3, "HBA:1", "(none)"},
        {"drive below a failed array controller", pd4, "FAC:1", "FAC:1"},
        {"the root", root, "(none)", "(none)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keyOf(Core::findParentController(c.start)), c.controller);
        EXPECT_EQ(keyOf(Core::findParentArrayController(c.start)), c.arrayController);
    }

    // The walk from PD:1 stops at the deleted AC:1 and neither returns it nor looks above it.
    ac->markDeleted();
    EXPECT_FALSE(Core::findParentController(pd1));
    EXPECT_FALSE(Core::findParentArrayController(pd1)) << "a deleted controller ends the walk";
}

TEST_F(DeviceFinderTree, DriveSearchesCountTheStartDevice)
{
    // Searching from a drive includes that drive itself.
    EXPECT_EQ(keysOf(Core::findPhysicalDrives(pd1)), (std::vector<std::string>{"PD:1"}));
    EXPECT_EQ(keysOf(Core::findPhysicalDrives(ac)), (std::vector<std::string>{"PD:1", "PD:2"}));
    EXPECT_EQ(keysOf(Core::findLogicalDrives(root)), (std::vector<std::string>{"LD:1"}));
    EXPECT_EQ(keysOf(Core::findDevices(root, Common::pair<std::string, Core::AttributeValue>(
                                                 ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA))),
              (std::vector<std::string>{"HBA:1"}));
    // Deleting SE:1 drops PD:2 from the drive search below AC:1.
    se->markDeleted();
    EXPECT_EQ(keysOf(Core::findPhysicalDrives(ac)), (std::vector<std::string>{"PD:1"}));
}

TEST(DeviceFinder, AnEmptyStartFindsNothing)
{
    // Braces avoid the most vexing parse, which with parentheses would declare a function named
    // finder instead of an object. Every entry point then takes the empty start as no device.
    DeviceFinder finder{shared_ptr<Device>()};
    Core::DeviceList found;
    finder.find(found, DeviceFinder::MODE_DOWN);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(finder.findFirst(DeviceFinder::MODE_UP));
    EXPECT_FALSE(Core::findParentController(shared_ptr<Device>()));
}

} // namespace
