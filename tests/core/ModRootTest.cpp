/*
 * Tests the root device and the process-wide registries around it. Roots get ids of the form
 * MR:<n> from a counter, and the tests cover clones, shared ownership, visitor dispatch,
 * event-source registration, and a factory and initialisation that act only on their first call.
 * Earlier tests have already advanced the root counter, so the ordinary tests compare root numbers
 * with each other and never with fixed values. The tests that need the first root or the first
 * initialisation run their body in a death-test child, which reports a failed check only through
 * its exit code.
 */
#include "ScriptedDevices.h"

#include "common/NumberConversion.h"
#include "core/DeviceFactory.h"
#include "core/EventSourceRegistry.h"
#include "core/EventSourceVORPModTreeDelta.h"
#include "core/Initialize.h"
#include "core/LibrarySwitches.h"
#include "core/LibraryVersion.h"
#include "core/vocabulary/EventSources.h"
#include "core/vocabulary/OperationNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

using Common::shared_ptr;
using Core::Device;
using CoreTest::Box;

// The number in a root's id.
unsigned rootNumber(const Device& root)
{
    // The id must start with the three characters "MR:" and the rest is read as the number, so
    // "MR:12" gives 12. An id without the prefix is reported but still parsed, and std::stoul
    // throws if no digits follow.
    const std::string id = root.GetUniqueId();
    EXPECT_EQ(id.rfind("MR:", 0), 0u) << id;
    return static_cast<unsigned>(std::stoul(id.substr(3)));
}

// Runs on roots only; says so in its result.
class ReadRoot : public CoreTest::NamedOperation, public Schema::VisitorModRoot
{
public:
    using DeviceOperation::visit;
    // Only the ModRoot overload is replaced. The using declaration keeps the base visit overloads,
    // so other devices still reach DeviceOperation's own handling. Copying the root's type into
    // the result lets the test see that this body really ran.
    Core::OperationReturn visit(Schema::ModRoot& root) override
    {
        Core::OperationReturn result;
        result.setAttribute(Core::Attribute(ATTR_NAME_TYPE, root.getAttributeString(ATTR_NAME_TYPE)));
        return result;
    }
};

// Two makeRoot calls in a row must take neighbouring numbers, such as MR:5 then MR:6, whatever
// earlier tests used. The version attribute and the version getters below are checked against the
// same literal values.
TEST(ModRoot, CarriesItsIdTypeAndTheLibraryVersion)
{
    const shared_ptr<Device> root = CoreTest::makeRoot();
    const shared_ptr<Device> next = CoreTest::makeRoot();

    EXPECT_EQ(rootNumber(*next), rootNumber(*root) + 1) << "each root takes the next number";
    EXPECT_EQ(root->getAttributeString(ATTR_NAME_UNIQUE_ID), root->GetUniqueId());
    EXPECT_EQ(root->getAttributeString(ATTR_NAME_TYPE), ATTR_VALUE_TYPE_MOD_ROOT);
    EXPECT_EQ(root->getAttributeString(ATTR_NAME_VORPMOD_VERSION), "3.35.14.0 2018-07-30");
    EXPECT_EQ(Core::getMajorVersion(), 3);
    EXPECT_EQ(Core::getMinorVersion(), 35);
    EXPECT_EQ(Core::getBuildNumber(), 14);
    EXPECT_EQ(Core::getRevision(), 0);
    EXPECT_EQ(Core::getLibraryDate(), "2018-07-30");
    EXPECT_FALSE(root->HasParent());
    // GetSharedPtr must return the object the caller already owns, not a second object.
    EXPECT_EQ(root->GetSharedPtr().get(), root.get());
}

TEST(ModRoot, ACloneIsTheSameDeviceInAnotherObjectOwnedLikeARoot)
{
    const shared_ptr<Device> root = CoreTest::makeRoot();
    root->setAttribute(Core::Attribute(ATTR_NAME_SERIAL_NUMBER, "copied"));
    // The child is added so the test can show that a clone does not carry children over.
    ASSERT_TRUE(root->addDevice(shared_ptr<Device>(new Box("Box:1"))));

    // A clone keeps the id and attributes but starts with no children. Its one shared_ptr owner is
    // the caller, just as a fresh root has.
    const shared_ptr<Device> clone = root->Clone();
    EXPECT_NE(clone.get(), root.get());
    EXPECT_TRUE(clone->IsSameDevice(*root));
    EXPECT_TRUE(root->IsSameDevice(*clone));
    EXPECT_EQ(clone->GetUniqueId(), root->GetUniqueId());
    EXPECT_EQ(clone->getAttributeString(ATTR_NAME_SERIAL_NUMBER), "copied");
    EXPECT_TRUE(clone->ChildrenBegin() == clone->ChildrenEnd());
    EXPECT_EQ(clone->GetSharedPtr().get(), clone.get());
    EXPECT_EQ(clone.use_count(), 1) << "the clone's one owner is the caller";

    const shared_ptr<Device> other = CoreTest::makeRoot();
    // Cloning does not draw from the id counter, so the next root still takes the root's number
    // plus one.
    EXPECT_EQ(rootNumber(*other), rootNumber(*root) + 1) << "a copy takes no number";
    EXPECT_FALSE(other->IsSameDevice(*root));
    // IsSameDevice is false for a device of another class, even when that device carries a
    // root-shaped id.
    EXPECT_FALSE(root->IsSameDevice(Box("MR:0")));
}

TEST(ModRoot, ReleasingEveryOwnerDestroysTheRootAndLetsItsChildrenGo)
{
    shared_ptr<Device> root = CoreTest::makeRoot();
    const shared_ptr<Device> box(new Box("Box:1"));
    ASSERT_TRUE(root->addDevice(box));
    // There are now two owners of the root, and the box is shared by the test and the root's child
    // list, which makes its count 2.
    shared_ptr<Device> second = root->GetSharedPtr();
    EXPECT_EQ(box.use_count(), 2);

    // Dropping one owner leaves the root alive, so it still holds the box.
    root = shared_ptr<Device>();
    EXPECT_EQ(box.use_count(), 2) << "one owner is left";
    // Releasing the last owner destroys the root. The root's share of the box goes away and the
    // box is left with no parent.
    second = shared_ptr<Device>();
    EXPECT_EQ(box.use_count(), 1);
    EXPECT_FALSE(box->HasParent());
}

TEST(ModRoot, RunsOnlyOperationsThatVisitRoots)
{
    const shared_ptr<Device> root = CoreTest::makeRoot();
    const Core::OperationReturn served =
        root->PerformOperation(shared_ptr<Core::DeviceOperation>(new ReadRoot()));
    EXPECT_TRUE(served.isSuccess());
    EXPECT_EQ(served.getAttributeString(ATTR_NAME_TYPE), ATTR_VALUE_TYPE_MOD_ROOT);

    const Core::OperationReturn refused =
        root->PerformOperation(shared_ptr<Core::DeviceOperation>(new CoreTest::NamedOperation()));
    // A NamedOperation does not visit ModRoot, so the root refuses it with the not-reachable
    // status instead of running it.
    EXPECT_EQ(refused.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

TEST(EventSourceRegistry, TheFirstRegistrationOfANameStays)
{
    // The registry never shrinks: a name of this run's own.
    static int run = 0;
    // The static counter gives each run in the same process a fresh name, because a name left by
    // an earlier run would already be taken.
    const std::string name = "EVENT_SOURCE_TEST_FIRST_WINS_" + std::to_string(++run);
    using Creator = Core::EventSourceCreator<Core::EventSourceVORPModTreeDelta>;
    const shared_ptr<Core::EventSourceCreatorBase> first(new Creator());
    const shared_ptr<Core::EventSourceCreatorBase> second(new Creator());
    Core::registerEventSource(name, first);
    // The second registration under the same name is ignored: the lookup returns the first
    // creator, and the registry holds no reference to the second.
    Core::registerEventSource(name, second);

    Core::EventSourceEntry entry;
    ASSERT_TRUE(Core::findEventSource(name, entry));
    EXPECT_EQ(entry.creator.get(), first.get());
    EXPECT_EQ(second.use_count(), 1) << "the registry keeps no share of the second";
    // Lookup needs the exact name, so appending "_" finds nothing.
    EXPECT_FALSE(Core::findEventSource(name + "_", entry));
}

// The first root and the first initialisation of a process are seen in a
// process of their own.
class FirstInProcessDeathTest : public ::testing::Test
{
protected:
    // The threadsafe style starts the test binary again for the child instead of forking. The
    // child therefore begins with no roots and no initialisation left by the tests that ran before
    // it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Fails the child process with the message when the condition does not hold.
void require(bool condition, const char* message)
{
    // gtest assertions inside a death-test child are not reported to the parent. Exit code 1 makes
    // EXPECT_EXIT fail instead, and the message on stderr shows up in that failure output.
    if (!condition)
    {
        std::fprintf(stderr, "%s\n", message);
        std::exit(1);
    }
}

// The script answers both a discover and a read on the root. The first create must give MR:0 and
// trace only the two reads, so the scripted child Box:1 is never discovered and never added. The
// second create must return the same root without reading it again, which leaves the trace at two
// entries.
TEST_F(FirstInProcessDeathTest, TheFactoryMakesTheFirstRootOnceAndRefreshesItOnce)
{
    EXPECT_EXIT(
        {
            CoreTest::Script script;
            CoreTest::ScriptedRegistries registries;
            registries.add<Schema::ModRoot>(script, "discover", OPERATION_DISCOVER_STORAGE_ENCLOSURES,
                                            Core::DeviceOperation::ACTION_DISCOVER);
            registries.add<Schema::ModRoot>(script, "read", OPERATION_READ_ARRAY_CONTROLLER_INFO,
                                            Core::DeviceOperation::ACTION_READ);
            script.setChildren("root", {"Box:1"});

            const shared_ptr<Device> root = Core::DeviceFactory().create();
            require(root->GetUniqueId() == "MR:0", "the first root is MR:0");
            require(script.trace() == std::vector<std::string>{"read root", "read root (bottom-up)"},
                    "the first call refreshes the root: reads, no discovery");
            require(root->ChildrenBegin() == root->ChildrenEnd(), "no child");

            const shared_ptr<Device> again = Core::DeviceFactory().create();
            require(again.get() == root.get(), "the same root again");
            require(script.trace().size() == 2, "refreshed only once");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Before initialisation the tree-delta source is not registered. Only the first initialize call
// sets the switches: after (on, off) and then (off, on), XML dump stays on and timing stays off.
// The registered creator must make an EventSourceVORPModTreeDelta.
TEST_F(FirstInProcessDeathTest, OnlyTheFirstInitialisationCountsAndItRegistersTheEventSource)
{
    EXPECT_EXIT(
        {
            Core::EventSourceEntry entry;
            require(!Core::findEventSource(EVENT_SOURCE_VORPMOD_TREE_DELTA, entry), "nothing before");
            const bool on = true;
            const bool off = false;
            Core::initialize(on, off);
            Core::initialize(off, on);
            require(Core::isXmlDumpEnabled() && !Core::isTimingEnabled(), "the switches of the first call");

            require(Core::findEventSource(EVENT_SOURCE_VORPMOD_TREE_DELTA, entry),
                    "the source is registered");
            const shared_ptr<Core::EventSource> source = entry.creator->create();
            require(dynamic_cast<Core::EventSourceVORPModTreeDelta*>(source.get()) != nullptr,
                    "its creator makes the tree-delta source");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
