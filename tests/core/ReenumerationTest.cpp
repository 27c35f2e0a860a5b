/*
 * Drives the re-enumeration of a small scripted device tree (a root, boxes and drives) and checks
 * the order in which its passes run operations, the results and log lines they leave, and which
 * devices and operations survive. Each test builds on the fixture's registrations and the shared
 * Script, which records what every scripted operation did and how often each filter was asked.
 * Some tests empty the prototype lists with a local ScriptedRegistries and push their own
 * operations, so that only those run. The threaded tests check that runs on two trees wait for
 * each other, that a run may re-enter itself on its own thread, and that Refresh and Reset wait
 * without holding the tree.
 */
#include "MemoryStream.h"
#include "ScriptedDevices.h"

#include "common/ExecutablePath.h"
#include "core/DeviceOperationCreator.h"
#include "core/EventRefreshPredicate.h"
#include "core/LibrarySwitches.h"
#include "core/OperationRegistration.h"
#include "core/ReenumerationRun.h"
#include "core/vocabulary/OperationNames.h"
#include "platform/Clock.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using Core::DeviceOperation;
using Core::OperationReturn;
using CoreTest::Box;
using CoreTest::Drive;
using CoreTest::keyOf;
using CoreTest::Script;
using Results = Common::list<OperationReturn>;

// Short names for the four actions, used in the fixture's registrations and in the run-flags
// table.
const DeviceOperation::EnAction Read = DeviceOperation::ACTION_READ;
const DeviceOperation::EnAction Write = DeviceOperation::ACTION_WRITE;
const DeviceOperation::EnAction Discover = DeviceOperation::ACTION_DISCOVER;
const DeviceOperation::EnAction Associate = DeviceOperation::ACTION_ASSOCIATION;

// Keys of the device's direct children in the device's own order, so tests can compare whole
// lists, including the order in which children were added.
std::vector<std::string> childKeys(Device& device)
{
    std::vector<std::string> keys;
    for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
    {
        keys.push_back(keyOf(**it));
    }
    return keys;
}

// Looks only one level down and returns an empty pointer when no child has the key, so callers
// that go on to dereference it need the child to exist.
shared_ptr<Device> childOf(Device& device, const std::string& key)
{
    for (auto it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it)
    {
        if (keyOf(**it) == key)
        {
            return *it;
        }
    }
    return shared_ptr<Device>();
}

// Names of the operations the device currently offers, in its own order; refused operations are
// not among them.
std::vector<std::string> availableNames(Device& device)
{
    std::vector<std::string> names;
    for (auto it = device.operationsBegin(); it != device.operationsEnd(); ++it)
    {
        names.push_back((*it)->name());
    }
    return names;
}

// "operation: reason / comment" per refusal.
std::vector<std::string> refusals(Device& device)
{
    // One line per refusal, so a repeated refusal shows up as a repeated line and a test can check
    // that each refusal is listed exactly once.
    std::vector<std::string> lines;
    for (auto it = device.UnavailableOperationsBegin(); it != device.UnavailableOperationsEnd(); ++it)
    {
        lines.push_back((*it)->getAttributeString(ATTR_NAME_OPERATION_NAME) + ": " +
                        (*it)->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON) + " / " +
                        (*it)->getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT));
    }
    return lines;
}

// The operation name of each result, in the order the run returned them.
std::vector<std::string> operationNames(const Results& results)
{
    std::vector<std::string> names;
    for (const OperationReturn& result : results)
    {
        names.push_back(result.getAttributeString(ATTR_NAME_OPERATION_NAME));
    }
    return names;
}

// The run's last result, which the tests treat as the summary; the list must not be empty, because
// std::prev of end() on an empty list has no element to point at.
const OperationReturn& lastOf(const Results& results)
{
    return *std::prev(results.end());
}

// Builds the line refusals() yields for a refusal made by Script::verdict, which sets the
// unsupported-command reason and the comment "refused by the script".
std::string refusedAsScripted(const std::string& operation)
{
    return operation + ": " + ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_UNSUPPORTED + " / refused by the script";
}

// An operation on roots and boxes that runs the given code.
class CallbackOperation : public DeviceOperation,
                          public Schema::VisitorModRoot,
                          public CoreTest::VisitorOf<CoreTest::Box>
{
public:
    // Run flags 1 with a read action: the table in
    // RunFlagsAndActionsChooseThePassesAnOperationRunsIn expects such an operation to run once, in
    // the top-down pass only.
    explicit CallbackOperation(std::function<void(Device&)> body)
        : DeviceOperation(1), m_body(std::move(body))
    {
    }

    // It takes the name of a box read, so it sits among ordinary read operations.
    std::string name() const override { return OPERATION_READ_EXTENDED_INFO; }
    EnAction action() const override { return ACTION_READ; }

    using DeviceOperation::visit;
    // The using line keeps the base class's other visit overloads visible; only the root and the
    // box get the callback.
    OperationReturn visit(Schema::ModRoot& root) override { return run(root); }
    OperationReturn visit(Box& box) override { return run(box); }

private:
    // Calls the body on the visited device and returns a default OperationReturn; the body's own
    // effects are all that the tests look at.
    OperationReturn run(Device& device)
    {
        m_body(device);
        return OperationReturn();
    }

    std::function<void(Device&)> m_body;
};

// A root whose discovery finds Box:1 (with Drive:1) and Box:2, with a
// discovery, a read, an association and a write on the root, a discovery, a
// read and a write on each box and a read on each drive.
class Reenumeration : public ::testing::Test
{
protected:
    // Run flags default to 15 in ScriptedRegistries::add; the association is given 7 and the
    // writes 0, and the writes still appear because write operations are registered after the
    // passes and are never run by them.
    void SetUp() override
    {
        registries.add<Schema::ModRoot>(script, "discover", OPERATION_DISCOVER_STORAGE_ENCLOSURES, Discover);
        registries.add<Schema::ModRoot>(script, "read", OPERATION_READ_ARRAY_CONTROLLER_INFO, Read);
        registries.add<Schema::ModRoot>(script, "associate", OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT,
                                        Associate, 7);
        registries.add<Schema::ModRoot>(script, "reenumerate", OPERATION_WRITE_REENUMERATE, Write, 0);
        registries.add<Box>(script, "discover drives", OPERATION_DISCOVER_PHYSICAL_DRIVES, Discover);
        registries.add<Box>(script, "read box", OPERATION_READ_EXTENDED_INFO, Read);
        registries.add<Box>(script, "blink", OPERATION_WRITE_DEVICE_BLINK, Write, 0);
        registries.add<Drive>(script, "read drive", OPERATION_READ_PHYSICAL_DRIVE_INFO, Read);
        // Children set per device, not per operation, are published by every discovery on that
        // device; Box:2 gets none.
        script.setChildren("root", {"Box:1", "Box:2"});
        script.setChildren("Box:1", {"Drive:1"});
    }

    // The default predicate asks for a full run: top-down pass, associations, bottom-up pass, then
    // write registration.
    Results reenumerate() { return root->Reenumerate(Device::ReenumeratePredicate()); }

    // Shared by every scripted operation, which keeps a reference to it.
    Script script;
    // Declared after script, so it is destroyed first and empties the prototype lists whose
    // operations refer to script; its constructor also clears anything a previous test left
    // behind.
    CoreTest::ScriptedRegistries registries;
    // A fresh root for each test, so no test sees another's children or associations.
    const shared_ptr<Device> root = CoreTest::makeRoot();
    // Initialised after root because members initialise in declaration order; if these two were
    // swapped, root would still be empty here.
    const std::string rootId = root->GetUniqueId();
};

// Box:2 refuses blink, so the write-registration log must show it as not allowed and its refusal
// must be listed.
TEST_F(Reenumeration, AFullRunWalksItsPassesInTheirFixedOrderAndLogsThem)
{
    script.refuse(OPERATION_WRITE_DEVICE_BLINK, "Box:2");
    CoreTest::LogLines log(Common::Log::Reenumeration);
    const Results results = reenumerate();

    // The top-down pass goes depth first, discovering then reading each device before its children
    // (root, Box:1, Drive:1, Box:2). The association runs once on the root, and the bottom-up pass
    // reads children before parents. Blink and the reenumerate write never run here.
    EXPECT_EQ(script.trace(), (std::vector<std::string>{
                                  "discover root",
                                  "read root",
                                  "discover drives Box:1",
                                  "read box Box:1",
                                  "read drive Drive:1",
                                  "discover drives Box:2",
                                  "read box Box:2",
                                  "associate root",
                                  "read drive Drive:1 (bottom-up)",
                                  "read box Box:1 (bottom-up)",
                                  "read box Box:2 (bottom-up)",
                                  "read root (bottom-up)",
                              }));
    // Every context during the run names the root, even for operations on the boxes and the drive.
    EXPECT_EQ(script.sources(), (std::set<std::string>{rootId}))
        << "the contexts of reads, discoveries and associations name the start device";

    // The twelve traced runs in the same order, followed by one OPERATION_DEVICE_INTERFACE
    // summary.
    EXPECT_EQ(operationNames(results), (std::vector<std::string>{
                                           OPERATION_DISCOVER_STORAGE_ENCLOSURES,
                                           OPERATION_READ_ARRAY_CONTROLLER_INFO,
                                           OPERATION_DISCOVER_PHYSICAL_DRIVES,
                                           OPERATION_READ_EXTENDED_INFO,
                                           OPERATION_READ_PHYSICAL_DRIVE_INFO,
                                           OPERATION_DISCOVER_PHYSICAL_DRIVES,
                                           OPERATION_READ_EXTENDED_INFO,
                                           OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT,
                                           OPERATION_READ_PHYSICAL_DRIVE_INFO,
                                           OPERATION_READ_EXTENDED_INFO,
                                           OPERATION_READ_EXTENDED_INFO,
                                           OPERATION_READ_ARRAY_CONTROLLER_INFO,
                                           OPERATION_DEVICE_INTERFACE,
                                       }));
    // The summary carries the id of the device the run started from.
    EXPECT_EQ(lastOf(results).getAttributeString(ATTR_NAME_UNIQUE_ID), rootId);

    // Child ids are the parent's id followed by ",key", e.g. the root's id plus ",Box:1"; the
    // drive's id extends Box:1's id in the same way.
    const std::string box1 = rootId + ",Box:1";
    const std::string box2 = rootId + ",Box:2";
    // Each device is logged once, in the top-down pass only. The write filters are asked only
    // after the bottom-up pass, one pair of lines per write operation and device. Box:2's blink is
    // "NOT allowed" because of the refusal scripted above.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Reenumerate Start: 3.35.14.0",
                               "Top-Down Reenumerate",
                               "Processing device: " + rootId,
                               "Processing device: " + box1,
                               "Processing device: " + box1 + ",Drive:1",
                               "Processing device: " + box2,
                               "CreateAssociations",
                               "Bottom-Up Reenumerate",
                               "RegisterWriteOperations",
                               "Applying operation filter OPERATION_WRITE_REENUMERATE for device " + rootId,
                               "Operation OPERATION_WRITE_REENUMERATE allowed for device " + rootId,
                               "Applying operation filter OPERATION_WRITE_DEVICE_BLINK for device " + box1,
                               "Operation OPERATION_WRITE_DEVICE_BLINK allowed for device " + box1,
                               "Applying operation filter OPERATION_WRITE_DEVICE_BLINK for device " + box2,
                               "Operation OPERATION_WRITE_DEVICE_BLINK NOT allowed for device " + box2,
                               "Reenumerate Complete",
                           }));

    EXPECT_EQ(childKeys(*root), (std::vector<std::string>{"Box:1", "Box:2"}));
    // The association operation has run, yet only discovery, read and write operations are
    // offered.
    EXPECT_EQ(availableNames(*root),
              (std::vector<std::string>{OPERATION_DISCOVER_STORAGE_ENCLOSURES,
                                        OPERATION_READ_ARRAY_CONTROLLER_INFO, OPERATION_WRITE_REENUMERATE}))
        << "association operations are not listed";
    // Made by the association branch of Script::run, which gathers the root's children into one
    // ASSOCIATION_DATA_DRIVE.
    EXPECT_TRUE(root->HasAssociation(ASSOCIATION_DATA_DRIVE));
    const shared_ptr<Device> secondBox = childOf(*root, "Box:2");
    // Box:2 keeps its discovery and read but loses blink to the refusal.
    EXPECT_EQ(availableNames(*secondBox),
              (std::vector<std::string>{OPERATION_DISCOVER_PHYSICAL_DRIVES, OPERATION_READ_EXTENDED_INFO}));
    EXPECT_EQ(refusals(*secondBox),
              std::vector<std::string>{refusedAsScripted(OPERATION_WRITE_DEVICE_BLINK)});
}

TEST_F(Reenumeration, RefusedOperationsAreListedOnceWithTheFiltersReasonsAndNeverRun)
{
    // Adds a fourth operation on boxes so that every action has a refusal on Box:1.
    registries.add<Box>(script, "associate box", OPERATION_ASSOCIATION_PORT_DEVICE, Associate, 7);
    for (const char* operation : {OPERATION_DISCOVER_PHYSICAL_DRIVES, OPERATION_READ_EXTENDED_INFO,
                                  OPERATION_WRITE_DEVICE_BLINK, OPERATION_ASSOCIATION_PORT_DEVICE})
    {
        // Refused on Box:1 only; Box:2 keeps all four.
        script.refuse(operation, "Box:1");
    }

    // Runs twice to check that a second run rebuilds the refusal list instead of adding to it.
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        // Also resets the filter counters, so the counts below belong to this run alone.
        script.clearTrace();
        reenumerate();
        const shared_ptr<Device> box = childOf(*root, "Box:1");
        // Listed in the order the filters are first asked: discovery and read in the top-down
        // pass, the association, then blink during write registration.
        EXPECT_EQ(refusals(*box), (std::vector<std::string>{
                                      refusedAsScripted(OPERATION_DISCOVER_PHYSICAL_DRIVES),
                                      refusedAsScripted(OPERATION_READ_EXTENDED_INFO),
                                      refusedAsScripted(OPERATION_ASSOCIATION_PORT_DEVICE),
                                      refusedAsScripted(OPERATION_WRITE_DEVICE_BLINK),
                                  }))
            << "the bottom-up pass lists no second refusal, and a new run starts the list afresh";
        EXPECT_TRUE(availableNames(*box).empty());
        // The refused discovery never ran, so Drive:1 was never published under Box:1.
        EXPECT_EQ(childKeys(*box), std::vector<std::string>{}) << "the refused discovery found nothing";
        for (const std::string& line : script.trace())
        {
            // No operation, in any pass, ran on Box:1.
            EXPECT_EQ(line.find("Box:1"), std::string::npos) << line;
        }
        // Read filters are asked for both boxes in both the top-down and the bottom-up pass: 2 × 2
        // = 4.
        EXPECT_EQ(script.filterRuns(OPERATION_READ_EXTENDED_INFO), 4) << "two boxes, two passes";
        // Discovery filters are asked in the top-down pass only: one per box, 2.
        EXPECT_EQ(script.filterRuns(OPERATION_DISCOVER_PHYSICAL_DRIVES), 2);
    }
}

TEST_F(Reenumeration, RunFlagsAndActionsChooseThePassesAnOperationRunsIn)
{
    // One registration of a single root operation: its action, its run flags, the trace lines it
    // should leave and whether the root should offer it afterwards.
    struct Case
    {
        DeviceOperation::EnAction action;
        int runFlags;
        std::vector<std::string> runs;
        bool listed;
    };
    // Reads with flag value 1 or 2 run top-down, 8 bottom-up and 15 in both. A discovery never
    // runs bottom-up, so 8 alone runs nothing. An association runs with 4 and not with 11 (1 + 2 +
    // 8), and it is never listed. Writes are listed but never run.
    const Case cases[] = {
        {Read, 0, {}, true},
        {Read, 1, {"op root"}, true},
        {Read, 2, {"op root"}, true},
        {Read, 8, {"op root (bottom-up)"}, true},
        {Read, 15, {"op root", "op root (bottom-up)"}, true},
        {Discover, 0, {}, true},
        {Discover, 2, {"op root"}, true},
        {Discover, 15, {"op root"}, true},
        {Discover, 8, {}, true},
        {Associate, 4, {"op root"}, false},
        {Associate, 11, {}, false},
        {Write, 15, {}, true},
        {Write, 0, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("action " + std::to_string(c.action) + ", run flags " + std::to_string(c.runFlags));
        // A fresh ScriptedRegistries empties every prototype list, so only this case's operation
        // exists; it empties them again at the end of each iteration.
        CoreTest::ScriptedRegistries only;
        script.clearTrace();
        only.add<Schema::ModRoot>(script, "op", OPERATION_READ_NVRAM, c.action, c.runFlags);
        reenumerate();
        EXPECT_EQ(script.trace(), c.runs);
        // The same operation name in every case, so this checks only the case's own registration.
        EXPECT_EQ(root->hasOperation(OPERATION_READ_NVRAM), c.listed);
    }
}

TEST_F(Reenumeration, DevicesNotFoundAgainAreRemovedWithTheirSubtreesAndTheOthersKept)
{
    // Gives Box:2 a child so the test can check that a removed device takes its subtree with it.
    script.setChildren("Box:2", {"Drive:2"});
    // Added by hand and not rediscoverable, so no run publishes it and no run removes it.
    ASSERT_TRUE(root->addDevice(shared_ptr<Device>(new Box("Box:9", false))));
    reenumerate();
    // Box:9 comes first because it was added before the run published the other boxes.
    ASSERT_EQ(childKeys(*root), (std::vector<std::string>{"Box:9", "Box:1", "Box:2"}));
    const shared_ptr<Device> box1 = childOf(*root, "Box:1");
    const shared_ptr<Device> drive1 = childOf(*box1, "Drive:1");
    const shared_ptr<Device> box2 = childOf(*root, "Box:2");
    const shared_ptr<Device> drive2 = childOf(*box2, "Drive:2");

    // The next discovery on the root finds Box:1 alone.
    script.setChildren("root", {"Box:1"});
    script.clearTrace();
    reenumerate();

    EXPECT_EQ(childKeys(*root), (std::vector<std::string>{"Box:9", "Box:1"}))
        << "Box:9 is not rediscoverable";
    // Found again, the existing child is kept rather than replaced, so pointers held outside the
    // tree stay valid.
    EXPECT_EQ(childOf(*root, "Box:1").get(), box1.get()) << "found again: the same object";
    EXPECT_EQ(childOf(*box1, "Drive:1").get(), drive1.get()) << "with its children";
    EXPECT_TRUE(box1->IsPresent());
    // Both the removed box and its drive are marked absent and detached from their parents.
    for (const shared_ptr<Device>& gone : {box2, drive2})
    {
        EXPECT_FALSE(gone->IsPresent()) << keyOf(*gone);
        EXPECT_FALSE(gone->HasParent()) << keyOf(*gone);
    }
    for (const std::string& line : script.trace())
    {
        // The removed devices are taken out before any pass could visit them again.
        EXPECT_EQ(line.find("Box:2"), std::string::npos) << "no later pass visits a removed device: " << line;
        EXPECT_EQ(line.find("Drive:2"), std::string::npos) << line;
    }
    // An operation performed on a removed device answers with the device-deleted status instead of
    // running.
    const shared_ptr<DeviceOperation> read = box2->getOperation(OPERATION_READ_EXTENDED_INFO);
    EXPECT_EQ(box2->PerformOperation(read).getAttributeString(ATTR_NAME_STATUS),
              ATTR_VALUE_STATUS_DEVICE_DELETED);
}

// Two discoveries on a box: one refused by its filter keeps what it published
// before (walked as usual), the other's children it no longer finds go. Once
// it runs again, it decides alone; a reset keeps nothing.
TEST_F(Reenumeration, ADiscoveryRefusedByItsFilterKeepsTheChildrenItPublished)
{
    // A second discovery on boxes, registered after the physical-drive discovery, so it runs after
    // it.
    registries.add<Box>(script, "discover tapes", OPERATION_DISCOVER_TAPE_DRIVES, Discover);
    // Per-operation children take precedence over the device's list in Script::run, so each
    // discovery publishes its own pair.
    script.setChildren("Box:1", OPERATION_DISCOVER_PHYSICAL_DRIVES, {"Drive:1", "Drive:2"});
    script.setChildren("Box:1", OPERATION_DISCOVER_TAPE_DRIVES, {"Drive:T1", "Drive:T2"});
    reenumerate();
    const shared_ptr<Device> box1 = childOf(*root, "Box:1");
    // Physical drives first, tape drives next, following the registration order.
    ASSERT_EQ(childKeys(*box1), (std::vector<std::string>{"Drive:1", "Drive:2", "Drive:T1", "Drive:T2"}));
    const shared_ptr<Device> drive1 = childOf(*box1, "Drive:1");
    EXPECT_EQ(drive1->GetPublishingOperation(), OPERATION_DISCOVER_PHYSICAL_DRIVES);
    EXPECT_EQ(childOf(*box1, "Drive:T1")->GetPublishingOperation(), OPERATION_DISCOVER_TAPE_DRIVES);
    EXPECT_EQ(box1->GetPublishingOperation(), OPERATION_DISCOVER_STORAGE_ENCLOSURES);
    // The copy must keep, for each child, the operation that published it.
    const shared_ptr<Device> copy = root->CloneTree();
    EXPECT_EQ(childOf(*childOf(*copy, "Box:1"), "Drive:1")->GetPublishingOperation(),
              OPERATION_DISCOVER_PHYSICAL_DRIVES)
        << "a copy of the tree (the event poller's) keeps what published each child";

    // The physical discovery is now refused, while the tape discovery drops Drive:T2.
    script.refuse(OPERATION_DISCOVER_PHYSICAL_DRIVES, "Box:1");
    script.setChildren("Box:1", OPERATION_DISCOVER_TAPE_DRIVES, {"Drive:T1"});
    script.clearTrace();
    reenumerate();
    // Drive:1 and Drive:2 stay because the operation that published them did not run. Drive:T2
    // goes because its own discovery ran and no longer found it.
    EXPECT_EQ(childKeys(*box1), (std::vector<std::string>{"Drive:1", "Drive:2", "Drive:T1"}));
    EXPECT_EQ(childOf(*box1, "Drive:1").get(), drive1.get()) << "kept: the same object";
    EXPECT_TRUE(drive1->IsPresent());
    const std::vector<std::string> trace = script.trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "read drive Drive:1"), trace.end())
        << "a kept child is walked as usual";
    EXPECT_EQ(refusals(*box1),
              std::vector<std::string>{refusedAsScripted(OPERATION_DISCOVER_PHYSICAL_DRIVES)});

    // Allowed again, the discovery's own answer counts.
    script.allow(OPERATION_DISCOVER_PHYSICAL_DRIVES, "Box:1");
    // Once allowed, the discovery publishes Drive:1 only, so Drive:2 is removed on this run.
    script.setChildren("Box:1", OPERATION_DISCOVER_PHYSICAL_DRIVES, {"Drive:1"});
    reenumerate();
    EXPECT_EQ(childKeys(*box1), (std::vector<std::string>{"Drive:1", "Drive:T1"}));

    // A reset runs nothing: a refusal keeps nothing there.
    script.refuse(OPERATION_DISCOVER_PHYSICAL_DRIVES, "Box:1");
    // Reset removes every rediscoverable child whatever its publisher's filter says.
    box1->Reset();
    EXPECT_EQ(childKeys(*box1), std::vector<std::string>{});
}

TEST_F(Reenumeration, ADeferredRegistrationWaitsForTheFirstLookAtTheOperations)
{
    // Refused on every device, so the root's write operation is only ever listed as refused.
    script.refuse(OPERATION_WRITE_REENUMERATE);
    // A full run first, so there is an association for the event refresh to clear.
    reenumerate();
    ASSERT_TRUE(root->HasAssociation(ASSOCIATION_DATA_DRIVE));
    script.clearTrace();

    CoreTest::LogLines log(Common::Log::Reenumeration);
    // An event refresh clears the associations and puts off write registration; the checks below
    // show that no association runs and no write filter is asked.
    root->Reenumerate(Core::EventRefreshPredicate());

    EXPECT_FALSE(root->HasAssociation(ASSOCIATION_DATA_DRIVE)) << "cleared and not made again";
    const std::vector<std::string> trace = script.trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "associate root"), 0);
    EXPECT_EQ(script.filterRuns(OPERATION_WRITE_DEVICE_BLINK), 0);
    EXPECT_EQ(script.filterRuns(OPERATION_WRITE_REENUMERATE), 0);
    for (const std::string& line : log.lines())
    {
        EXPECT_EQ(line.find("Applying operation filter"), std::string::npos) << line;
    }

    const shared_ptr<Device> box1 = childOf(*root, "Box:1");
    // Asking for a box's operations registers that box's write operations at that moment.
    EXPECT_TRUE(box1->hasOperation(OPERATION_WRITE_DEVICE_BLINK)) << "registered on the first look";
    // A second look must not register again; the filter count below stays at one.
    EXPECT_TRUE(box1->hasOperation(OPERATION_WRITE_DEVICE_BLINK));
    EXPECT_EQ(script.filterRuns(OPERATION_WRITE_DEVICE_BLINK), 1) << "once, for Box:1 alone";

    // The root's registration is still pending when the next full run
    // starts, and a box's read looks at the root's operations before that
    // run registers them.
    Core::DeviceOperationRegistry<Box>::prototypes().push_back(
        shared_ptr<DeviceOperation>(new CallbackOperation(
            [](Device& box) { box.GetParent()->hasOperation(OPERATION_WRITE_REENUMERATE); })));
    reenumerate();
    // The early look and the run's own write registration together must leave one refusal, not
    // two.
    EXPECT_EQ(refusals(*root), std::vector<std::string>{refusedAsScripted(OPERATION_WRITE_REENUMERATE)})
        << "listed once";
    EXPECT_EQ(availableNames(*root), (std::vector<std::string>{OPERATION_DISCOVER_STORAGE_ENCLOSURES,
                                                               OPERATION_READ_ARRAY_CONTROLLER_INFO}));
}

TEST_F(Reenumeration, RefreshingWriteOperationsEvaluatesOnlyTheirFiltersAgain)
{
    // A full run registers blink on Box:1 with the filter allowing it.
    reenumerate();
    const shared_ptr<Device> box1 = childOf(*root, "Box:1");
    ASSERT_TRUE(box1->hasOperation(OPERATION_WRITE_DEVICE_BLINK));
    script.clearTrace();
    script.refuse(OPERATION_WRITE_DEVICE_BLINK, "Box:1");

    // Asks again only the filters of the write operations; no read, discovery or association
    // filter runs and no operation is performed.
    box1->RefreshWriteOperations();

    EXPECT_EQ(availableNames(*box1),
              (std::vector<std::string>{OPERATION_DISCOVER_PHYSICAL_DRIVES, OPERATION_READ_EXTENDED_INFO}));
    EXPECT_EQ(refusals(*box1), std::vector<std::string>{refusedAsScripted(OPERATION_WRITE_DEVICE_BLINK)});
    EXPECT_EQ(script.filterRuns(OPERATION_WRITE_DEVICE_BLINK), 1);
    EXPECT_EQ(script.filterRuns(OPERATION_READ_EXTENDED_INFO), 0);
    EXPECT_TRUE(script.trace().empty());
}

TEST_F(Reenumeration, RefreshRereadsTheDeviceAloneAndDiscoversNothing)
{
    reenumerate();
    const shared_ptr<Device> box1 = childOf(*root, "Box:1");
    // Script changes that a discovery would pick up; Refresh must ignore them.
    script.setChildren("root", {"Box:1", "Box:2", "Box:3"});
    script.setChildren("Box:1", {});
    script.clearTrace();

    // Runs only Box:1's reads, once top-down and once bottom-up, with the box itself as the
    // context's source.
    const Results results = box1->Refresh();

    EXPECT_EQ(script.trace(), (std::vector<std::string>{"read box Box:1", "read box Box:1 (bottom-up)"}));
    EXPECT_EQ(script.sources(), std::set<std::string>{box1->GetUniqueId()});
    // Drive:1 stays because no discovery ran to drop it.
    EXPECT_EQ(childKeys(*box1), std::vector<std::string>{"Drive:1"});
    EXPECT_EQ(childKeys(*root), (std::vector<std::string>{"Box:1", "Box:2"}));
    // Two reads and the summary; the drive's read does not run.
    EXPECT_EQ(operationNames(results),
              (std::vector<std::string>{OPERATION_READ_EXTENDED_INFO, OPERATION_READ_EXTENDED_INFO,
                                        OPERATION_DEVICE_INTERFACE}));
    // The summary names the refreshed box, not the root.
    EXPECT_EQ(lastOf(results).getAttributeString(ATTR_NAME_UNIQUE_ID), box1->GetUniqueId());
    // Write operations are registered again after a refresh.
    EXPECT_TRUE(box1->hasOperation(OPERATION_WRITE_DEVICE_BLINK));
}

TEST_F(Reenumeration, ResetRemovesEveryRediscoverableDeviceAndRunsNothing)
{
    // Not rediscoverable, so Reset must keep it.
    ASSERT_TRUE(root->addDevice(shared_ptr<Device>(new Box("Box:9", false))));
    reenumerate();
    script.clearTrace();

    // Reset performs no operation and returns only the summary.
    const Results results = root->Reset();

    EXPECT_EQ(operationNames(results), std::vector<std::string>{OPERATION_DEVICE_INTERFACE});
    EXPECT_TRUE(script.trace().empty());
    // Box:1 and Box:2 were rediscoverable, so they are removed; Box:9 is kept.
    EXPECT_EQ(childKeys(*root), std::vector<std::string>{"Box:9"});
    // The root's discovery and read are offered again without running, but write operations are
    // not registered and the earlier refusal list is empty.
    EXPECT_EQ(availableNames(*root), (std::vector<std::string>{OPERATION_DISCOVER_STORAGE_ENCLOSURES,
                                                               OPERATION_READ_ARRAY_CONTROLLER_INFO}))
        << "listed, not run, and no write operation registered";
    EXPECT_TRUE(refusals(*root).empty());
    EXPECT_FALSE(root->HasAssociation(ASSOCIATION_DATA_DRIVE));
}

TEST_F(Reenumeration, TheSummaryIsASuccessWhateverTheOperationsAnswered)
{
    // Every scripted operation that the run performs answers with failure; the write operations
    // never run.
    for (const char* operation :
         {OPERATION_DISCOVER_STORAGE_ENCLOSURES, OPERATION_READ_ARRAY_CONTROLLER_INFO,
          OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT, OPERATION_DISCOVER_PHYSICAL_DRIVES,
          OPERATION_READ_EXTENDED_INFO, OPERATION_READ_PHYSICAL_DRIVE_INFO})
    {
        script.fail(operation);
    }
    // The second switch turns on timing; it is switched back before any ASSERT so an early return
    // cannot leave it on for later tests.
    Core::setLibrarySwitches(false, true);
    const Results results = reenumerate();
    Core::setLibrarySwitches(false, false);

    // 12 operation results, as in the full-run trace, plus the summary: 13.
    ASSERT_EQ(results.size(), 13u);
    for (auto it = results.begin(); it != std::prev(results.end()); ++it)
    {
        EXPECT_FALSE(it->isSuccess());
    }
    const OperationReturn& summary = lastOf(results);
    EXPECT_TRUE(summary.isSuccess());
    EXPECT_EQ(summary.getAttributeString(ATTR_NAME_OPERATION_NAME), OPERATION_DEVICE_INTERFACE);
    EXPECT_EQ(summary.getAttributeString(ATTR_NAME_UNIQUE_ID), rootId);
    EXPECT_TRUE(summary.hasAttribute(ATTR_NAME_PERFORM_TIME)) << "with the timing switch on";

    // With the timing switch off again, the summary has no perform-time attribute.
    EXPECT_FALSE(lastOf(reenumerate()).hasAttribute(ATTR_NAME_PERFORM_TIME));
}

// Offered by name only.
class AllowedBlink : public CoreTest::NamedOperation
{
public:
    // Run flags 0, so it never runs in a pass; it can only be offered as a write operation.
    AllowedBlink() : NamedOperation(0, OPERATION_WRITE_DEVICE_BLINK, ACTION_WRITE) {}
};

TEST_F(Reenumeration, AllowingAnOperationByNameTakesEffectAtTheNextRun)
{
    // Clears the fixture's registrations, leaving only the root discovery, which still publishes
    // the two boxes.
    CoreTest::ScriptedRegistries only;
    only.add<Schema::ModRoot>(script, "discover", OPERATION_DISCOVER_STORAGE_ENCLOSURES, Discover);
    const std::string type = "TEST_TYPE_REENUMERATION_ALLOWED_BY_NAME";
    // Links the test type to the box prototype list so the operation registered under it appears
    // there; the list is emptied again when only is destroyed.
    Core::registerDeviceType(type, &Core::DeviceOperationRegistry<Box>::prototypes());
    // Registered with false, the operation is not offered on Box:1 after the first run.
    Core::registerOperation(
        type, shared_ptr<Core::DeviceOperationCreatorBase>(new Core::DeviceOperationCreator<AllowedBlink>()),
        false);
    reenumerate();
    const shared_ptr<Device> box1 = childOf(*root, "Box:1");
    EXPECT_FALSE(box1->hasOperation(OPERATION_WRITE_DEVICE_BLINK));

    // Allowing it by name changes nothing on devices already registered until a run registers
    // write operations again.
    Core::allowOperation(type, OPERATION_WRITE_DEVICE_BLINK);
    EXPECT_FALSE(box1->hasOperation(OPERATION_WRITE_DEVICE_BLINK)) << "not before the next run";

    reenumerate();
    EXPECT_TRUE(box1->hasOperation(OPERATION_WRITE_DEVICE_BLINK));
}

TEST_F(Reenumeration, ADeviceOutsideAnyTreeRunsNoPass)
{
    // A Box with no parent, outside any tree.
    const shared_ptr<Device> lone(new Box("Box:7"));
    const Results results = lone->Reenumerate(Device::ReenumeratePredicate());

    // Only the summary comes back; no pass runs.
    EXPECT_EQ(operationNames(results), std::vector<std::string>{OPERATION_DEVICE_INTERFACE});
    EXPECT_TRUE(script.trace().empty());
    // Nothing was registered either, so not even a read is offered.
    EXPECT_FALSE(lone->hasOperation(OPERATION_READ_EXTENDED_INFO));
}

TEST_F(Reenumeration, TheXmlDumpSwitchWritesTheProcessRootsTreeAfterEveryRun)
{
    // Empties the prototype lists so the run performs no operation and only the dump is tested.
    CoreTest::ScriptedRegistries none;
    const std::string path = Common::getExecutablePath() + ".xml";
    // Removed before the run so a file left by an earlier run cannot make the check pass.
    std::remove(path.c_str());

    // The first switch turns on the XML dump; it is turned off straight after the run.
    Core::setLibrarySwitches(true, false);
    reenumerate();
    Core::setLibrarySwitches(false, false);

    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // The dump must hold the root element and its version attribute name.
    EXPECT_NE(text.str().find("<ATTR_VALUE_TYPE_MOD_ROOT"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(ATTR_NAME_VORPMOD_VERSION), std::string::npos);
    std::remove(path.c_str());
}

TEST_F(Reenumeration, RunsOfTwoTreesWaitForEachOtherAndAnOperationMayReenumerate)
{
    CoreTest::ScriptedRegistries only;
    // Counts entries into the callback: the outer run, its nested refresh and the second tree's
    // run make three.
    std::atomic<int> entered{0};
    std::atomic<bool> release{false};
    std::atomic<bool> nestedDone{false};
    Core::DeviceOperationRegistry<Schema::ModRoot>::prototypes().push_back(
        shared_ptr<DeviceOperation>(new CallbackOperation(
            [&](Device& device)
            {
                // Only the first entry nests and blocks; later entries, including the nested
                // refresh's own, return at once.
                if (entered.fetch_add(1) != 0)
                {
                    return;
                }
                // The run's own thread takes the lock again.
                device.GetSharedPtr()->Refresh();
                // Signals that the nested refresh came back on the run's own thread, so the lock
                // can be taken again by the thread that holds it.
                nestedDone = true;
                // Holds the first run inside its operation until the test has seen the second tree
                // wait.
                while (!release.load())
                {
                    Platform::Clock::sleepMs(1);
                }
            })));

    // The first run starts on its own thread so the test thread can watch it block.
    std::thread first([this] { reenumerate(); });
    // A run stuck in its nested refresh cannot be joined: when it never
    // comes out, the test program ends at its thread's destructor rather
    // than hang.
    ASSERT_TRUE(TestSupport::eventually([&] { return nestedDone.load(); }))
        << "the run's nested refresh never ended";
    // A second tree on the same prototypes, so its run would also enter the callback.
    const shared_ptr<Device> otherRoot = CoreTest::makeRoot();
    std::atomic<bool> secondDone{false};
    std::thread second(
        [&]
        {
            otherRoot->Reenumerate(Device::ReenumeratePredicate());
            secondDone = true;
        });
    EXPECT_TRUE(
        TestSupport::eventually([&] { return secondDone.load() || Device::ReenumerationWaiters() > 0; }));
    EXPECT_FALSE(secondDone.load()) << "the second tree waits for the first run";
    // Two entries: the second tree has not reached its operation.
    EXPECT_EQ(entered.load(), 2) << "the first run and its nested refresh";
    // After release the first run ends, the second tree's run goes ahead and enters the callback a
    // third time.
    release = true;
    first.join();
    second.join();
    EXPECT_EQ(entered.load(), 3);
}

// What the code below the tree keys its once-per-run readings on: each run
// has a number of its own, a nested run too, and the outer run has its own
// back when the nested one ends; outside any run it is 0.
TEST_F(Reenumeration, EveryRunHasANumberOfItsOwn)
{
    CoreTest::ScriptedRegistries only;
    // Run numbers seen from inside the callback, in call order.
    std::vector<std::uint64_t> seen;
    Core::DeviceOperationRegistry<Schema::ModRoot>::prototypes().push_back(
        shared_ptr<DeviceOperation>(new CallbackOperation(
            [&](Device& device)
            {
                seen.push_back(Core::ReenumerationRun::current());
                // Only the first entry nests: the nested refresh's own entry pushes the second
                // value, then the outer call pushes the third after the refresh returns.
                if (seen.size() == 1)
                {
                    device.GetSharedPtr()->Refresh();
                    seen.push_back(Core::ReenumerationRun::current());
                }
            })));

    // Outside any run the number is 0.
    EXPECT_EQ(Core::ReenumerationRun::current(), 0u);
    reenumerate();
    reenumerate();
    EXPECT_EQ(Core::ReenumerationRun::current(), 0u);
    // Order of entries: outer, nested, outer again after the nested refresh, then the second run.
    ASSERT_EQ(seen.size(), 4u) << "the first run, its nested refresh, the first run again, the second run";
    EXPECT_NE(seen[0], 0u);
    EXPECT_NE(seen[1], seen[0]);
    // The outer run gets its own number back once the nested one ends.
    EXPECT_EQ(seen[2], seen[0]);
    EXPECT_NE(seen[3], seen[0]);
    EXPECT_NE(seen[3], seen[1]);
}

// Refresh and Reset take the re-enumeration lock before the tree's lock: a
// run that holds the first and reaches into this tree must not find the tree
// held by a Refresh or Reset waiting for its turn (a regression hangs here).
TEST_F(Reenumeration, RefreshAndResetWaitForTheirTurnWithoutHoldingTheTree)
{
    // Each waiter is tried in turn against a run on another tree.
    const std::pair<const char*, std::function<void()>> waiters[] = {
        {"refresh", [this] { root->Refresh(); }},
        {"reset", [this] { root->Reset(); }},
    };
    for (const auto& [what, wait] : waiters)
    {
        SCOPED_TRACE(what);
        // Emptied and refilled on each pass, so only this pass's callback is registered.
        CoreTest::ScriptedRegistries only;
        const shared_ptr<Device> otherRoot = CoreTest::makeRoot();
        std::atomic<bool> inRun{false};
        std::atomic<bool> reachedTree{false};
        Core::DeviceOperationRegistry<Schema::ModRoot>::prototypes().push_back(
            shared_ptr<DeviceOperation>(new CallbackOperation(
                [&](Device& device)
                {
                    // Acts once, and only for the other tree's root; the waiter's own later run
                    // skips it.
                    if (&device != otherRoot.get() || inRun.exchange(true))
                    {
                        return;
                    }
                    // Once the waiter waits for its turn, the tree must be
                    // free.
                    EXPECT_TRUE(TestSupport::eventually([] { return Device::ReenumerationWaiters() > 0; }));
                    root->GetUniqueId();
                    reachedTree = true;
                })));

        std::thread run([&] { otherRoot->Reenumerate(Device::ReenumeratePredicate()); });
        EXPECT_TRUE(TestSupport::eventually([&] { return inRun.load(); }))
            << "the run never reached its operation";
        // Started only after the run is inside its operation, so the run already holds the
        // re-enumeration lock when the waiter asks for it.
        std::thread waiter(wait);
        // The run joins first; it can finish only if the waiter left the tree free.
        run.join();
        waiter.join();
        EXPECT_TRUE(reachedTree.load());
    }
}

} // namespace
