/*
 * Tests the device tree itself: attaching children, merging an equal child into the existing one,
 * removing a subtree, unique ids, operation lists, associations and copies. A fixture builds root,
 * shelf, disk, cage and caged disk, and its teardown clears associations through the whole tree
 * before releasing the root. waitsForTreeLock shows which tree lock a device uses by running a
 * call on a second thread while the test thread holds one device's lock. WatchedShelf and the
 * concurrent walk test check the lock held while a walk goes up from a device to its parent. The
 * PerformOperation fixture checks what PerformOperation adds to results, logs and arguments, and
 * resets the library switches after each test.
 */
#include "MemoryStream.h"
#include "TestDevices.h"

#include "core/DeviceAssociation.h"
#include "core/LibrarySwitches.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Attribute;
using Core::Device;
using CoreTest::Disk;
using CoreTest::Fan;
using CoreTest::KeyedDevice;
using CoreTest::NamedOperation;
using CoreTest::Node;
using CoreTest::ReadDiskAndShelf;
using CoreTest::Root;
using CoreTest::Shelf;

// Takes ownership of the raw pointer before adding it, and keeps the returned pointer typed as T
// so tests can reach test-only members.
template <class T>
shared_ptr<T> attach(const shared_ptr<Device>& parent, T* device)
{
    shared_ptr<T> child(device);
    EXPECT_TRUE(parent->addDevice(child));
    return child;
}

// Lists child keys in the parent's stored order; each child must be a KeyedDevice for the cast.
std::vector<std::string> childKeys(Device& device)
{
    std::vector<std::string> keys;
    for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
    {
        keys.push_back(dynamic_cast<KeyedDevice&>(**it).key());
    }
    return keys;
}

// Runs the call on a second thread while this thread holds the tree lock of
// `locked`, until the call either ends or is seen waiting for that lock.
// True when it waits: it had not ended while the lock was held and it ended
// once the lock was given back. False when it ended with the lock held.
bool waitsForTreeLock(const Device& locked, const std::function<void()>& call)
{
    std::atomic<bool> done{false};
    // The optional lets the lock be given back at a chosen moment, before the join, rather than at
    // the end of the scope.
    std::optional<Device::TreeLock> lock(std::in_place, locked);
    std::thread other(
        [&]
        {
            call();
            done = true;
        });
    // Polling stops as soon as the call has ended or the device reports a waiter on its tree lock.
    const bool waiting = TestSupport::eventually([&] { return done.load() || locked.TreeLockWaiters() > 0; });
    // Seen waiting while not yet done means the call really blocked on this lock.
    const bool waited = waiting && !done.load();
    lock.reset();
    other.join();
    return waited && done.load();
}

// A tree below a test root: root - shelf - (disk, cage - disk).
class DeviceTree : public ::testing::Test
{
protected:
    // Each child is attached after its parent, so its unique id is built from a parent that is
    // already in the tree.
    void SetUp() override
    {
        root = Root::make();
        shelf = attach(root, new Shelf("SE:1"));
        disk = attach(shelf, new Disk("PD:1"));
        cage = attach(shelf, new Node(ATTR_VALUE_TYPE_DRIVE_CAGE, "DC:1"));
        cagedDisk = attach(cage, new Disk("PD:2"));
    }

    // Several tests leave associations on devices, so these are cleared through the whole tree
    // before the root is released.
    void TearDown() override
    {
        Common::list<Core::OperationReturn> results;
        root->ClearAssociations(results, true);
        root->release();
    }

    shared_ptr<Root> root;
    shared_ptr<Shelf> shelf;
    shared_ptr<Disk> disk;
    shared_ptr<Node> cage;
    shared_ptr<Disk> cagedDisk;
};

TEST_F(DeviceTree, ANewChildIsLinkedToItsParentAndNamedAfterIt)
{
    EXPECT_EQ(childKeys(*shelf), (std::vector<std::string>{"PD:1", "DC:1"}));
    EXPECT_TRUE(cagedDisk->HasParent());
    EXPECT_EQ(cagedDisk->GetParent().get(), cage.get());
    EXPECT_EQ(cagedDisk->GetSharedPtr().get(), cagedDisk.get());
    // The unique id joins the keys from the root down with commas, MR:0, SE:1, DC:1, PD:2, and the
    // same text is stored as the unique-id attribute.
    EXPECT_EQ(cagedDisk->GetUniqueId(), "MR:0,SE:1,DC:1,PD:2");
    EXPECT_EQ(cagedDisk->getAttributeString(ATTR_NAME_UNIQUE_ID), cagedDisk->GetUniqueId());
    EXPECT_TRUE(cagedDisk->IsPresent());
    // HasChild compares by sameness, not identity: a new Disk with key PD:1 counts, while a Shelf
    // with that key does not.
    EXPECT_TRUE(shelf->HasChild(shared_ptr<Device>(new Disk("PD:1"))));
    EXPECT_FALSE(shelf->HasChild(shared_ptr<Device>(new Shelf("PD:1")))) << "another class is another device";

    // A query on the grandchild blocks while the root's lock is held, so the whole tree shares the
    // root's lock.
    EXPECT_TRUE(waitsForTreeLock(*root, [this] { cagedDisk->IsPresent(); }))
        << "the new child locks its parent's lock";
}

TEST_F(DeviceTree, AFreshEqualDeviceMergesIntoTheExistingChild)
{
    cage->setAttribute(Attribute(ATTR_NAME_BAY, "1"));
    cage->setAttribute(Attribute(ATTR_NAME_BOX, "kept"));
    // The existing cage is marked deleted first, to show that a merge makes it present again.
    cage->markDeleted();

    shared_ptr<Device> fresh(new Node(ATTR_VALUE_TYPE_DRIVE_CAGE, "DC:1"));
    fresh->setAttribute(Attribute(ATTR_NAME_BAY, "2"));
    fresh->setAttribute(Attribute(ATTR_NAME_DRIVE_MODEL, "new"));
    // addDevice answers false when it merges into an equal existing child instead of adding a new
    // one.
    EXPECT_FALSE(shelf->addDevice(fresh));

    EXPECT_EQ(childKeys(*shelf), (std::vector<std::string>{"PD:1", "DC:1"}));
    EXPECT_EQ(shelf->ChildrenBegin()->get(), disk.get());
    EXPECT_EQ(std::next(shelf->ChildrenBegin())->get(), cage.get()) << "the existing object stays";
    EXPECT_EQ(childKeys(*cage), (std::vector<std::string>{"PD:2"})) << "with its children";
    EXPECT_TRUE(cage->IsPresent());
    // The merge ran the update once, from the fresh device. Fresh values replace old ones (bay 2),
    // new names are added (model), and names only the old cage had are kept (box).
    EXPECT_EQ(cage->updates, 1);
    EXPECT_EQ(cage->updatedFrom, fresh.get());
    EXPECT_EQ(cage->getAttributeString(ATTR_NAME_BAY), "2");
    EXPECT_EQ(cage->getAttributeString(ATTR_NAME_BOX), "kept");
    EXPECT_EQ(cage->getAttributeString(ATTR_NAME_DRIVE_MODEL), "new");
    EXPECT_EQ(cage->getAttributeString(ATTR_NAME_UNIQUE_ID), "MR:0,SE:1,DC:1");
    // The fresh device is left detached, and the test holds its only reference.
    EXPECT_FALSE(fresh->HasParent());
    EXPECT_EQ(fresh.use_count(), 1) << "the tree keeps no share of the fresh device";
}

// Takes no children, as a plain device does.
class Leaf : public CoreTest::TestDevice<Leaf>
{
public:
    explicit Leaf(const std::string& key) : TestDevice(ATTR_VALUE_TYPE_SENSOR, key) {}
    // Forwarding straight to Device::AddChild skips the test base's override, and the base refuses
    // the child, as the next test shows.
    bool AddChild(shared_ptr<Device> child) override { return Device::AddChild(child); }
};

TEST_F(DeviceTree, AChildTheParentRefusesStaysDetached)
{
    shared_ptr<Leaf> leaf = attach(cage, new Leaf("Sensor:1"));
    shared_ptr<Device> refused(new Disk("PD:9"));
    // Unlike a merge, a refusal leaves the child with no parent, no unique id and no owning
    // pointer.
    EXPECT_FALSE(leaf->addDevice(refused));

    EXPECT_FALSE(refused->HasParent());
    EXPECT_FALSE(refused->hasAttribute(ATTR_NAME_UNIQUE_ID));
    EXPECT_FALSE(refused->GetSharedPtr());
    EXPECT_TRUE(leaf->ChildrenBegin() == leaf->ChildrenEnd());
    // The refused disk never adopted a parent's lock, so holding the root's lock does not block
    // it.
    EXPECT_FALSE(waitsForTreeLock(*root, [&] { refused->IsPresent(); })) << "it keeps a lock of its own";
}

TEST_F(DeviceTree, RemovingAChildDetachesAndMarksItsWholeSubtree)
{
    shared_ptr<Device> neighbour = attach(root, new Shelf("SE:2"));
    // removeDevice answers an iterator to the child after the removed one, here SE:2.
    const auto next = root->removeDevice(shelf);

    EXPECT_EQ(next->get(), neighbour.get()) << "the position after the removed child";
    EXPECT_EQ(childKeys(*root), (std::vector<std::string>{"SE:2"}));
    EXPECT_FALSE(shelf->HasParent());
    // Only the removed child keeps its present mark. Every device below it is marked not present
    // and detached from its own parent, and the removed child's list of children is emptied.
    EXPECT_TRUE(shelf->IsPresent()) << "the child keeps the mark it had";
    for (const shared_ptr<Device>& below :
         {shared_ptr<Device>(disk), shared_ptr<Device>(cage), shared_ptr<Device>(cagedDisk)})
    {
        EXPECT_FALSE(below->IsPresent());
        EXPECT_FALSE(below->HasParent());
    }
    EXPECT_TRUE(shelf->ChildrenBegin() == shelf->ChildrenEnd());

    // A removed device counts as deleted, so an operation on it returns the deleted status.
    shared_ptr<Core::DeviceOperation> operation(new ReadDiskAndShelf());
    EXPECT_EQ(disk->PerformOperation(operation).getAttributeString(ATTR_NAME_STATUS),
              ATTR_VALUE_STATUS_DEVICE_DELETED);
}

TEST_F(DeviceTree, AChildThatOutlivesItsParentHasNoParent)
{
    root->removeDevice(shelf);
    shelf = shared_ptr<Shelf>();
    EXPECT_FALSE(disk->HasParent()) << "removal detached it already";

    shared_ptr<Shelf> lone(new Shelf("SE:7"));
    shared_ptr<Disk> kept = attach(lone, new Disk("PD:7"));
    // Dropping the last pointer to the parent destroys it. The child then reports no parent, and
    // its id is its own key alone.
    lone = shared_ptr<Shelf>();
    EXPECT_FALSE(kept->HasParent());
    EXPECT_FALSE(kept->GetParent());
    EXPECT_EQ(kept->GetUniqueId(), "PD:7");
}

TEST(DeviceTreeLock, ASecondThreadWaitsWhileTheFirstHoldsTheTreeLock)
{
    shared_ptr<Root> root = Root::make();
    shared_ptr<Disk> disk = attach(root, new Disk("PD:1"));
    shared_ptr<Disk> ownLock(new Disk("PD:2"));
    // keepOwnTreeLock keeps PD:2 on its own lock even after it joins the root.
    ownLock->keepOwnTreeLock();
    EXPECT_TRUE(root->addDevice(ownLock));

    // Lock sharing works both ways: holding the child's lock blocks a call on the root, and
    // holding the root's lock blocks an operation on the child.
    EXPECT_TRUE(waitsForTreeLock(*disk, [&] { root->GetUniqueId(); }));
    shared_ptr<Core::DeviceOperation> operation(new ReadDiskAndShelf());
    EXPECT_TRUE(waitsForTreeLock(*root, [&] { disk->PerformOperation(operation); }));
    EXPECT_FALSE(waitsForTreeLock(*root, [&] { ownLock->IsPresent(); }))
        << "a device that does not adopt its parent's lock keeps its own";
    root->release();
}

// A shelf that notes, whenever a walk up from a device below it uses it (for
// its own owning pointer, GetParent's step, or for the owning pointer of a
// child, GetSharedPtr's), whether another thread could take the tree lock
// at that moment. The other thread only tries: it never waits.
class WatchedShelf : public CoreTest::TestDevice<WatchedShelf>
{
public:
    WatchedShelf() : TestDevice(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "SE:1") {}

    // Notes the use before the base answers, so the note sees the lock state of the walk that is
    // under way.
    shared_ptr<Device> GetSharedPtr() const override
    {
        noteUse();
        return TestDevice::GetSharedPtr();
    }
    // Child-pointer lookups are noted the same way as the shelf's own owning-pointer lookups.
    shared_ptr<Device> ChildPointer(const Device& child) override
    {
        noteUse();
        return TestDevice::ChildPointer(child);
    }

    // Uses noted, and those during which the tree lock was free.
    mutable int uses = 0;
    mutable int usesWithTheLockFree = 0;

private:
    // The try runs on a separate thread because the walking thread may already hold the lock, so a
    // try from it would not show whether another thread could take it. Joining at once keeps the
    // check inside the use.
    void noteUse() const
    {
        bool free = false;
        std::thread other([&] { free = Device::TreeTryLock(*this).owns(); });
        other.join();
        ++uses;
        usesWithTheLockFree += free ? 1 : 0;
    }
};

// Every device class adopts its parent's lock, so one lock covers a walk up
// from a device to its parent: the walk holds the tree lock from reading the
// parent link until it has used the parent, so no other thread can remove
// the parent meanwhile, and it answers. (A walk that gave the lock up after
// reading the link and took it again before using the parent leaves nothing
// to see from outside; the walk-up test below, whose removals may fall
// between the two, is left to find it.) A device that keeps a lock of
// its own is locked after its parent going down and before it going up (see
// Device.h); ThreadSanitizer reports those two orders as soon as a test takes
// both, so it has no place among these tests.
TEST(DeviceTreeLock, CallsThatGoUpFromADeviceAreCoveredByTheOneTreeLock)
{
    shared_ptr<Root> root = Root::make();
    shared_ptr<WatchedShelf> shelf = attach(root, new WatchedShelf());
    shared_ptr<Disk> disk = attach(shelf, new Disk("PD:1"));
    struct Case
    {
        const char* name;
        std::function<shared_ptr<Device>()> call;
        const Device* answer;
    };
    for (const Case& c : {Case{"GetSharedPtr", [&] { return disk->GetSharedPtr(); }, disk.get()},
                          Case{"GetParent", [&] { return disk->GetParent(); }, shelf.get()}})
    {
        SCOPED_TRACE(c.name);
        // The counters are reset for each case, so each case's single use is measured alone.
        shelf->uses = 0;
        shelf->usesWithTheLockFree = 0;
        // GetSharedPtr reaches the disk's pointer through the shelf's ChildPointer, and GetParent
        // through the shelf's GetSharedPtr, so each case makes exactly one noted use.
        EXPECT_EQ(c.call().get(), c.answer);
        EXPECT_EQ(shelf->uses, 1) << "the walk uses the parent once";
        EXPECT_EQ(shelf->usesWithTheLockFree, 0)
            << "the walk gave the tree lock up before it used the parent";
    }
    root->release();
}

// A thread walks up from a disk while another moves it, again and again,
// below a shelf that it attaches to the root and then removes and drops:
// every walk finds the parent the disk has at that moment, alive, or none.
TEST(DeviceTreeLock, AWalkUpNeverReachesAParentThatAnotherThreadRemovesAndDrops)
{
    constexpr int rounds = 3000;
    shared_ptr<Root> root = Root::make();
    shared_ptr<Disk> disk = attach(root, new Disk("PD:1"));
    std::atomic<bool> moved{false};
    std::atomic<int> walks{0};
    std::thread walker(
        [&]
        {
            // Walks run until the mover is done. Each checks that the parent is none, the root or
            // some Shelf, and that an owning pointer, when one is given, is the disk's.
            while (!moved.load())
            {
                const shared_ptr<Device> parent = disk->GetParent();
                const shared_ptr<Device> self = disk->GetSharedPtr();
                EXPECT_TRUE(!parent || parent.get() == root.get() || dynamic_cast<Shelf*>(parent.get()));
                EXPECT_TRUE(!self || self.get() == disk.get());
                ++walks;
            }
        });
    // The moves start once the walks have.
    EXPECT_TRUE(TestSupport::eventually([&walks] { return walks.load() > 0; })) << "the walks never started";
    for (int round = 0; round < rounds; ++round)
    {
        // Each round attaches a new shelf, moves the disk below it and removes the shelf. Removal
        // detaches the disk, and the shelf is destroyed when this pointer leaves scope at the end
        // of the round.
        shared_ptr<Shelf> shelf = attach(root, new Shelf("SE:" + std::to_string(round)));
        // Only the first round finds a parent, the root, because removing each shelf detached the
        // disk below it.
        if (const shared_ptr<Device> parent = disk->GetParent())
        {
            parent->removeDevice(disk);
        }
        EXPECT_TRUE(shelf->addDevice(disk));
        root->removeDevice(shelf);
    }
    moved = true;
    walker.join();
    root->release();
}

TEST_F(DeviceTree, AUnattachedDeviceHasNoOwningPointerAndNoParent)
{
    Disk detached("PD:5");
    EXPECT_FALSE(detached.GetSharedPtr());
    EXPECT_FALSE(detached.GetParent());
    EXPECT_FALSE(detached.HasParent());
    // A disk never attached has no owning pointer, while the root made by Root::make answers its
    // own.
    EXPECT_EQ(root->GetSharedPtr().get(), root.get());
}

TEST_F(DeviceTree, FindSameDeviceAnswersTheFirstMatchingPosition)
{
    const shared_ptr<Device> same(new Node(ATTR_VALUE_TYPE_DRIVE_CAGE, "DC:1"));
    const shared_ptr<Device> other(new Node(ATTR_VALUE_TYPE_DRIVE_CAGE, "DC:9"));
    // findSameDevice compares by sameness, so a separate node with the cage's type and key finds
    // the cage, and no match answers the end iterator.
    EXPECT_EQ(Core::findSameDevice(shelf->ChildrenBegin(), shelf->ChildrenEnd(), same)->get(), cage.get());
    EXPECT_TRUE(Core::findSameDevice(shelf->ChildrenBegin(), shelf->ChildrenEnd(), other) ==
                shelf->ChildrenEnd());
}

// Collects the keys of the devices it visits.
class KeyCollector : public Core::VisitorDevice
{
public:
    // Returns an empty result, since the walk only needs the keys.
    Core::OperationReturn visit(Device& device) override
    {
        keys.push_back(dynamic_cast<KeyedDevice&>(device).key());
        return Core::OperationReturn();
    }
    std::vector<std::string> keys;
};

TEST_F(DeviceTree, AcceptVisitsChildrenBeforeTheirParent)
{
    KeyCollector collector;
    shelf->Accept(collector);
    // Post-order: each subtree is visited before its parent, so PD:2 comes before its cage and the
    // shelf comes last.
    EXPECT_EQ(collector.keys, (std::vector<std::string>{"PD:1", "PD:2", "DC:1", "SE:1"}));
}

class PerformOperation : public DeviceTree
{
protected:
    // The switches are global, so they are turned off again after every test.
    void TearDown() override
    {
        Core::setLibrarySwitches(false, false);
        DeviceTree::TearDown();
    }

    // All cases share one ReadDiskAndShelf, so its runs counter is compared as a difference.
    shared_ptr<ReadDiskAndShelf> read{new ReadDiskAndShelf()};
};

TEST_F(PerformOperation, DecoratesTheResultAndClearsTheArguments)
{
    struct Case
    {
        const char* what;
        bool deleted;
        bool timing;
        bool onFan;
        const char* status;
        bool runs;
        bool logsAttributes;
    };
    // "Performing Operation" is logged unless the device is deleted. The result's attributes are
    // logged with timing on, on a deleted device or when the class is not served, but not after a
    // plain success.
    const Case cases[] = {
        {"success", false, false, false, ATTR_VALUE_STATUS_SUCCESS, true, false},
        {"success with timing", false, true, false, ATTR_VALUE_STATUS_SUCCESS, true, true},
        {"deleted device", true, false, false, ATTR_VALUE_STATUS_DEVICE_DELETED, false, true},
        {"class not served", false, false, true, ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        shared_ptr<KeyedDevice> target = c.onFan ? shared_ptr<KeyedDevice>(attach(cage, new Fan("Fan:1")))
                                                 : shared_ptr<KeyedDevice>(cagedDisk);
        // The deleted mark and the switches are set for each case, and the mark is undone at the
        // end, so the cases do not affect one another.
        target->markDeleted(c.deleted);
        Core::setLibrarySwitches(false, c.timing);
        // An argument is set before each run to show that PerformOperation clears it whatever the
        // outcome.
        read->setArgument(ATTR_NAME_UNIQUE_ID, "x");
        const int runsBefore = read->runs;

        CoreTest::LogLines log;
        const Core::OperationReturn result = target->PerformOperation(read);

        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), c.status);
        // Every result carries the device's unique id and the operation name; the perform time is
        // added only when timing is on.
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_UNIQUE_ID), target->GetUniqueId());
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_OPERATION_NAME), OPERATION_READ_ARRAY_INFO);
        EXPECT_EQ(result.hasAttribute(ATTR_NAME_PERFORM_TIME), c.timing);
        EXPECT_FALSE(read->hasArgument(ATTR_NAME_UNIQUE_ID));
        // A Fan is reached but not served, and a deleted device is never run, so in both cases
        // runs stays the same.
        EXPECT_EQ(read->runs - runsBefore, c.onFan || !c.runs ? 0 : 1);

        std::vector<std::string> expected;
        if (!c.deleted)
        {
            expected.push_back("Performing Operation:  OPERATION_READ_ARRAY_INFO");
        }
        if (c.logsAttributes)
        {
            for (auto it = result.attributesBegin(); it != result.attributesEnd(); ++it)
            {
                expected.push_back(it->first + " = " + it->second.toString());
            }
            // The logged attribute lines end with an empty line.
            expected.push_back("");
        }
        EXPECT_EQ(log.lines(), expected);

        if (c.onFan)
        {
            // The fan is taken out again so later cases see the cage as the fixture built it.
            cage->removeDevice(target);
        }
        target->markDeleted(false);
    }
}

// A logged value goes on as a C string: each NUL in it is written as "\0",
// and the text after it is kept.
TEST_F(PerformOperation, ANulInALoggedValueIsWrittenAsAnEscape)
{
    // The explicit length keeps the embedded NUL and the "b" after it inside the key.
    const shared_ptr<KeyedDevice> fan(attach(cage, new Fan(std::string("Fan:1\0b", 7))));
    CoreTest::LogLines log;
    const Core::OperationReturn result = fan->PerformOperation(read);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    const std::vector<std::string> lines = log.lines();
    // The logged unique id shows the NUL as a backslash and zero and keeps the "b" that follows
    // it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ATTR_NAME_UNIQUE_ID = MR:0,SE:1,DC:1,Fan:1\\0b"),
              lines.end());
    cage->removeDevice(fan);
}

TEST_F(PerformOperation, AnEmptyOperationReachesNothing)
{
    // An empty operation pointer gets the not-reachable status, still tagged with the device's
    // unique id.
    const Core::OperationReturn result = disk->PerformOperation(shared_ptr<Core::DeviceOperation>());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_UNIQUE_ID), "MR:0,SE:1,PD:1");
}

// Fails its run by throwing (out of memory, say).
class ThrowingRead : public CoreTest::NamedOperation, public CoreTest::VisitorOf<CoreTest::Disk>
{
public:
    using DeviceOperation::visit;
    // The using declaration keeps the base visit from being hidden by this Disk overload, which
    // throws.
    Core::OperationReturn visit(CoreTest::Disk&) override { throw std::bad_alloc(); }
};

TEST_F(PerformOperation, ArgumentsAreClearedAlsoWhenTheRunThrows)
{
    shared_ptr<ThrowingRead> throwing(new ThrowingRead());
    throwing->setArgument(ATTR_NAME_UNIQUE_ID, "x");
    // The exception passes out of PerformOperation to the caller.
    EXPECT_THROW(disk->PerformOperation(throwing), std::bad_alloc);
    // The next device of the type must not see the failed run's arguments.
    EXPECT_FALSE(throwing->hasArgument(ATTR_NAME_UNIQUE_ID));
}

TEST_F(DeviceTree, OperationListsAnswerTheFirstEntryOfAName)
{
    shared_ptr<Core::DeviceOperation> first(new NamedOperation(7, OPERATION_READ_ARRAY_INFO));
    shared_ptr<Core::DeviceOperation> second(new NamedOperation(7, OPERATION_READ_ARRAY_INFO));
    shared_ptr<Core::DeviceOperation> blink(new NamedOperation(7, OPERATION_WRITE_DEVICE_BLINK));
    // Two entries share a name, and lookups answer the first one offered, while all three stay
    // listed.
    disk->offer(first);
    disk->offer(blink);
    disk->offer(second);

    EXPECT_EQ(disk->getOperation(OPERATION_READ_ARRAY_INFO).get(), first.get());
    EXPECT_TRUE(disk->hasOperation(OPERATION_WRITE_DEVICE_BLINK));
    EXPECT_FALSE(disk->hasOperation("operation_write_device_blink")) << "names compare case-sensitively";
    EXPECT_FALSE(disk->getOperation(OPERATION_READ_NVRAM));
    EXPECT_EQ(std::distance(disk->operationsBegin(), disk->operationsEnd()), 3);

    Core::FilterReturn verdict;
    verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
    verdict.setComment("cache failed");
    // Two refusals share one name. The lookup answers the first, with its reason and comment and
    // the operation name added, and both entries are kept.
    disk->refuse(verdict, OPERATION_WRITE_FLASH_PHYSICAL_DRIVE);
    disk->refuse(Core::FilterReturn(), OPERATION_WRITE_FLASH_PHYSICAL_DRIVE);

    const shared_ptr<Core::AttributeSource> refusal =
        disk->GetUnavailableOperation(OPERATION_WRITE_FLASH_PHYSICAL_DRIVE);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
              ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
    EXPECT_EQ(refusal->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT), "cache failed");
    EXPECT_EQ(refusal->getAttributeString(ATTR_NAME_OPERATION_NAME), OPERATION_WRITE_FLASH_PHYSICAL_DRIVE);
    EXPECT_TRUE(disk->HasUnavailableOperation(OPERATION_WRITE_FLASH_PHYSICAL_DRIVE));
    EXPECT_FALSE(disk->HasUnavailableOperation(OPERATION_READ_ARRAY_INFO));
    EXPECT_FALSE(disk->GetUnavailableOperation(OPERATION_READ_ARRAY_INFO));
    EXPECT_EQ(std::distance(disk->UnavailableOperationsBegin(), disk->UnavailableOperationsEnd()), 2);
}

// Builds an association holding the members in the order given; an empty list gives an association
// with no members.
shared_ptr<Core::DeviceAssociation> associationOf(const std::string& name,
                                                  std::initializer_list<shared_ptr<Device>> members)
{
    shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation(name));
    for (const shared_ptr<Device>& member : members)
    {
        association->addDevice(member);
    }
    return association;
}

TEST_F(DeviceTree, AnAssociationReplacesOneOfTheSameName)
{
    const auto data = associationOf(ASSOCIATION_DATA_DRIVE, {disk});
    const auto spare = associationOf(ASSOCIATION_SPARE_DRIVE, {cagedDisk});
    const auto newData = associationOf(ASSOCIATION_DATA_DRIVE, {cagedDisk});
    EXPECT_TRUE(shelf->addAssociation(data));
    EXPECT_TRUE(shelf->addAssociation(spare));
    // A newer association of a name replaces the older one and goes behind the others, so spare is
    // now first.
    EXPECT_TRUE(shelf->addAssociation(newData));
    EXPECT_EQ(shelf->GetAssociation(ASSOCIATION_DATA_DRIVE).get(), newData.get());
    EXPECT_EQ(shelf->AssociationsBegin()->get(), spare.get());

    EXPECT_FALSE(shelf->addAssociation(associationOf(ASSOCIATION_SPARE_DRIVE, {})))
        << "an empty association is not stored";
    EXPECT_FALSE(shelf->HasAssociation(ASSOCIATION_SPARE_DRIVE)) << "but it removed the old one";
    EXPECT_FALSE(shelf->GetAssociation(ASSOCIATION_SPARE_DRIVE));

    // data was already replaced, so removing it finds nothing and answers the end iterator.
    EXPECT_TRUE(shelf->removeAssociation(data) == shelf->AssociationsEnd()) << "not one of the device's";
    EXPECT_TRUE(shelf->HasAssociation(ASSOCIATION_DATA_DRIVE));

    EXPECT_TRUE(cage->addAssociation(associationOf(ASSOCIATION_DATA_DRIVE, {disk})));
    Common::list<Core::OperationReturn> results;
    // With false only the shelf's own associations go. With true the cage below is cleared as
    // well, and neither call produced a result.
    shelf->ClearAssociations(results, false);
    EXPECT_FALSE(shelf->HasAssociation(ASSOCIATION_DATA_DRIVE));
    EXPECT_TRUE(cage->HasAssociation(ASSOCIATION_DATA_DRIVE));
    root->ClearAssociations(results, true);
    EXPECT_FALSE(cage->HasAssociation(ASSOCIATION_DATA_DRIVE));
    EXPECT_TRUE(results.empty());
}

TEST_F(DeviceTree, ACopyCarriesTheAttributesOnly)
{
    cage->setAttribute(Attribute(ATTR_NAME_BAY, "3"));
    cage->offer(shared_ptr<Core::DeviceOperation>(new NamedOperation()));
    cage->refuse(Core::FilterReturn(), OPERATION_WRITE_DEVICE_BLINK);
    EXPECT_TRUE(cage->addAssociation(associationOf(ASSOCIATION_DATA_DRIVE, {disk})));
    // Attribute, operation, refusal, association and deleted mark are all set on the cage, to show
    // that only the attribute is carried over.
    cage->markDeleted();

    const shared_ptr<Device> copy = cage->Clone();
    const auto& node = dynamic_cast<Node&>(*copy);
    EXPECT_EQ(node.key(), "DC:1");
    EXPECT_EQ(copy->getAttributeString(ATTR_NAME_BAY), "3");
    // The unique-id attribute is copied as it is, even though the copy is detached.
    EXPECT_EQ(copy->getAttributeString(ATTR_NAME_UNIQUE_ID), "MR:0,SE:1,DC:1");
    EXPECT_FALSE(copy->HasParent());
    EXPECT_TRUE(copy->ChildrenBegin() == copy->ChildrenEnd());
    EXPECT_TRUE(copy->operationsBegin() == copy->operationsEnd());
    EXPECT_TRUE(copy->UnavailableOperationsBegin() == copy->UnavailableOperationsEnd());
    EXPECT_TRUE(copy->AssociationsBegin() == copy->AssociationsEnd());
    EXPECT_TRUE(copy->IsPresent());
    EXPECT_TRUE(copy->IsSameDevice(*cage));
    // The copy was never attached, so holding the root's lock does not block it.
    EXPECT_FALSE(waitsForTreeLock(*root, [&] { copy->IsPresent(); })) << "a lock of its own";
}

TEST_F(DeviceTree, CloneTreeCopiesTheSubtreeUnderOneNewLock)
{
    cagedDisk->setAttribute(Attribute(ATTR_NAME_DRIVE_MODEL, "M1"));
    cagedDisk->offer(shared_ptr<Core::DeviceOperation>(new NamedOperation()));
    EXPECT_TRUE(cage->addAssociation(associationOf(ASSOCIATION_DATA_DRIVE, {cagedDisk})));

    // CloneTree copies the shelf and every device below it, with attributes but without operations
    // or associations.
    const shared_ptr<Device> copy = shelf->CloneTree();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), shelf.get());
    EXPECT_FALSE(copy->HasParent());
    EXPECT_EQ(childKeys(*copy), (std::vector<std::string>{"PD:1", "DC:1"}));
    const shared_ptr<Device> copiedCage = *std::next(copy->ChildrenBegin());
    EXPECT_NE(copiedCage.get(), cage.get());
    // GetParent goes through the parent's owning pointer, and the unattached copy answers none, as
    // any unattached device does, even though HasParent is true.
    EXPECT_EQ(copiedCage->GetParent().get(), nullptr) << "a detached copy has no owning pointer to hand out";
    EXPECT_TRUE(copiedCage->HasParent());
    EXPECT_FALSE(copiedCage->HasAssociation(ASSOCIATION_DATA_DRIVE));
    ASSERT_EQ(childKeys(*copiedCage), (std::vector<std::string>{"PD:2"}));
    const shared_ptr<Device> copiedDisk = *copiedCage->ChildrenBegin();
    EXPECT_EQ(copiedDisk->getAttributeString(ATTR_NAME_DRIVE_MODEL), "M1");
    // The unique-id attribute is copied as it is, naming the path in the original tree.
    EXPECT_EQ(copiedDisk->getAttributeString(ATTR_NAME_UNIQUE_ID),
              cagedDisk->getAttributeString(ATTR_NAME_UNIQUE_ID));
    EXPECT_TRUE(copiedDisk->operationsBegin() == copiedDisk->operationsEnd());

    // The whole copied subtree shares one new lock: holding the copy's lock blocks the grandchild,
    // and holding the original root's lock does not.
    EXPECT_TRUE(waitsForTreeLock(*copy, [&] { copiedDisk->IsPresent(); }))
        << "a grandchild of the copy locks the copy's lock";
    EXPECT_FALSE(waitsForTreeLock(*root, [&] { copiedDisk->IsPresent(); })) << "and not the original tree's";
}

} // namespace
