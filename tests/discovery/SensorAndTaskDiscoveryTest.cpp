// The temperature sensors and the surface scan task of simulated RAID
// controllers, as re-enumerations of the whole tree find them, and what a
// refused or malformed reply leaves.
#include "EnclosureDiscovery.h"

#include "core/OperationRegistration.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/ControllerSensors.h"
#include "platform/sim/Machine.h"
#include "platform/sim/RequestKind.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;
using Platform::Sim::RequestKind;

// Builds three simulated RAID controllers from a JSON topology and checks which sensor and task
// children whole-tree re-enumerations give each one, with what attributes. The
// SensorAndTaskDiscovery fixture adds helpers that find a controller by adapter id, list its
// children of one type, reach the live simulated sensor state, and filter the BMIC log by the
// opcode at command byte 6. This constant and the next are the opcodes of the sensor and
// surface-status reads. Tests change simulated state or add faults between passes, clearing the
// log before counting commands; task discovery needs Core::allowOperation, which outlasts a test,
// so its absence is checked in a child process.
constexpr std::uint8_t SenseSensorInfo = 0x78;
constexpr std::uint8_t SenseSurfaceStatus = 0x70;

// raid1 reports three sensors through its feature pages and runs its surface
// scan; raid2 reports its sensors through its identify reply (no feature
// pages), two of them capacitors, and its scan is stopped; raid3 reports no
// sensors.
constexpr const char* Topology = R"({
  "adapters": [
    {"id": "raid1", "kind": "raidController",
     "controller": {"surfaceDelay": 3, "controllerTemperature": 45, "cacheModuleTemperature": 38,
                    "sensors": [{"location": 1, "current": 52, "maximum": 61},
                                {"location": 9, "current": 30, "maximum": 33},
                                {"location": 6, "current": 41, "maximum": 44}]}},
    {"id": "raid2", "kind": "raidController",
     "controller": {"featurePages": false, "surfaceDelay": 0, "controllerTemperature": 45,
                    "sensors": [{"location": 7, "current": 4294967295, "maximum": 4294967295},
                                {"location": 1, "current": 70, "maximum": 70, "temperatureValid": 0},
                                {"location": 7, "current": 25, "maximum": 26}]}},
    {"id": "raid3", "kind": "raidController"}
  ]
})";

// Thin wrapper over DiscoveryTest::attributeText, so every check below turns an attribute into
// text the same way.
std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    return DiscoveryTest::attributeText(device, name);
}

class SensorAndTaskDiscovery : public EnclosureDiscoveryTest
{
protected:
    SensorAndTaskDiscovery() : EnclosureDiscoveryTest(Topology) {}

    shared_ptr<Device> controller(const std::string& adapterId) const
    {
        // Matches on the unique id that controllerId derives for the adapter, and yields an empty
        // pointer when no array controller has it.
        const std::string id = controllerId(adapterId);
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        {
            if (device->GetUniqueId() == id)
            {
                return device;
            }
        }
        return shared_ptr<Device>();
    }

    // The children of the type below the adapter's controller, in tree order.
    std::vector<shared_ptr<Device>> childrenOf(const std::string& adapterId, const char* type) const
    {
        std::vector<shared_ptr<Device>> found;
        // Precondition: the adapter has a discovered controller, since the parent is dereferenced
        // without a check.
        const shared_ptr<Device> parent = controller(adapterId);
        for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it)
        {
            // Filters on the type attribute rather than the C++ class, so sensors and tasks are
            // picked out the same way.
            if ((*it)->attributeEquals(ATTR_NAME_TYPE, type))
            {
                found.push_back(*it);
            }
        }
        return found;
    }

    Platform::Sim::ControllerSensors& sensorsOf(const std::string& adapterId)
    {
        // A reference into the live simulated controller state: edits made through it show up in
        // the replies of the next pass.
        return m_machine.adapter(adapterId).controllerState.sensors;
    }

    // The controller commands of the opcode the adapter's controller served.
    std::vector<Platform::Sim::CommandLogEntry> commands(const std::string& adapterId,
                                                         std::uint8_t opcode) const
    {
        std::vector<Platform::Sim::CommandLogEntry> found;
        for (const auto& entry : m_machine.machine().log().entries(RequestKind::Bmic, adapterId))
        {
            // The size check keeps byte 6, where the opcode sits, from being read on a short
            // command.
            if (entry.command.size() > 6 && entry.command[6] == opcode)
            {
                found.push_back(entry);
            }
        }
        return found;
    }

    Core::OperationReturn reenumerateFor(const std::string& operation, const std::string& adapterId)
    {
        // Runs a full pass over the tree, then searches its per-operation results for the given
        // operation on this adapter's controller.
        const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
        const std::string id = controllerId(adapterId);
        for (const Core::OperationReturn& result : results)
        {
            if (result.getAttributeString(ATTR_NAME_OPERATION_NAME) == operation &&
                result.getAttributeString(ATTR_NAME_UNIQUE_ID) == id)
            {
                return result;
            }
        }
        // When that operation has no result for the controller, a fresh return whose status reads
        // "not run" comes back, so a failing expectation prints that status.
        Core::OperationReturn none;
        none.setAttribute(Core::Attribute(ATTR_NAME_STATUS, "not run"));
        return none;
    }
};

// Expected text of one sensor's location, current reading and maximum since power-on.
struct ExpectedSensor
{
    const char* location;
    const char* current;
    const char* maximum;
};

void expectSensors(const std::vector<shared_ptr<Device>>& sensors, const std::string& controllerId,
                   const std::vector<ExpectedSensor>& expected)
{
    // ASSERT stops the helper on a count mismatch so the loop never indexes past either vector; in
    // gtest it returns only from expectSensors and the caller goes on.
    ASSERT_EQ(sensors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("sensor " + std::to_string(i));
        // Sensor ids are the position in the reply, not the location: the third sensor of raid1,
        // at location 6, is ",Sensor:2".
        EXPECT_EQ(sensors[i]->GetUniqueId(), controllerId + ",Sensor:" + std::to_string(i));
        EXPECT_EQ(attribute(sensors[i], ATTR_NAME_UNIQUE_ID), controllerId + ",Sensor:" + std::to_string(i));
        EXPECT_EQ(attribute(sensors[i], ATTR_NAME_SENSOR_ID), std::to_string(i));
        EXPECT_EQ(attribute(sensors[i], ATTR_NAME_SENSOR_LOCATION), expected[i].location);
        EXPECT_EQ(attribute(sensors[i], ATTR_NAME_SENSOR_CURRENT_VALUE), expected[i].current);
        EXPECT_EQ(attribute(sensors[i], ATTR_NAME_SENSOR_MAX_VALUE_SINCE_POWER_ON), expected[i].maximum);
    }
}

TEST_F(SensorAndTaskDiscovery, SensorsStandBelowTheirControllerInEntryOrderWithTheirReadings)
{
    reenumerate();
    // Topology locations 1, 9 and 6 come back as ASIC, unknown and cache, in the order the
    // simulated reply lists them.
    expectSensors(childrenOf("raid1", ATTR_VALUE_TYPE_SENSOR), controllerId("raid1"),
                  {{ATTR_VALUE_SENSOR_LOCATION_ASIC, "52", "61"},
                   {ATTR_VALUE_SENSOR_LOCATION_UNKNOWN, "30", "33"},
                   {ATTR_VALUE_SENSOR_LOCATION_CACHE, "41", "44"}});
    // The sensors' readings stand for the controller's temperatures, over
    // those of the subsystem information read before them.
    EXPECT_EQ(attribute(controller("raid1"), ATTR_NAME_CONTROLLER_TEMPERATURE), "52");
    // The topology's cache module temperature of 38 gives way to the cache sensor's 41 in the same
    // way.
    EXPECT_EQ(attribute(controller("raid1"), ATTR_NAME_CACHE_MODULE_TEMPERATURE), "41");

    // Read from the identify flags; the later capacitor sets the capacitor
    // temperature, and an ASIC reading not meant as the controller's leaves
    // the controller's own.
    expectSensors(childrenOf("raid2", ATTR_VALUE_TYPE_SENSOR), controllerId("raid2"),
                  {{ATTR_VALUE_SENSOR_LOCATION_CAPACITOR, "4294967295", "4294967295"},
                   {ATTR_VALUE_SENSOR_LOCATION_ASIC, "70", "70"},
                   {ATTR_VALUE_SENSOR_LOCATION_CAPACITOR, "25", "26"}});
    // Both capacitors sit at location 7; the first reads 4294967295 and the later 25, and the
    // later one is what the controller shows.
    EXPECT_EQ(attribute(controller("raid2"), ATTR_NAME_SUPERCAP_TEMPERATURE), "25");
    // The ASIC sensor reading 70 has temperatureValid 0, so the topology's 45 stays.
    EXPECT_EQ(attribute(controller("raid2"), ATTR_NAME_CONTROLLER_TEMPERATURE), "45");

    // A controller without sensor support is not asked.
    EXPECT_TRUE(childrenOf("raid3", ATTR_VALUE_TYPE_SENSOR).empty());
    // An empty log for this opcode shows that no sensor read was sent at all, not just that one
    // found nothing.
    EXPECT_TRUE(commands("raid3", SenseSensorInfo).empty());
}

TEST_F(SensorAndTaskDiscovery, ASecondReenumerationKeepsTheSensorObjectsAndTakesTheirNewReadings)
{
    reenumerate();
    const std::vector<shared_ptr<Device>> first = childrenOf("raid1", ATTR_VALUE_TYPE_SENSOR);
    // Index 2 is the location-6 cache sensor, so the controller's cache module temperature should
    // follow it to 47.
    sensorsOf("raid1").sensors[2].current = 47;
    // Clearing the log makes the count below cover only the second pass.
    m_machine.machine().log().clear();

    reenumerate();
    const std::vector<shared_ptr<Device>> second = childrenOf("raid1", ATTR_VALUE_TYPE_SENSOR);
    ASSERT_EQ(second.size(), 3u);
    for (std::size_t i = 0; i < second.size(); ++i)
    {
        // Pointer equality: the second pass updates the existing objects instead of replacing
        // them.
        EXPECT_EQ(second[i].get(), first[i].get()) << "sensor " << i;
    }
    EXPECT_EQ(attribute(second[2], ATTR_NAME_SENSOR_CURRENT_VALUE), "47");
    EXPECT_EQ(attribute(second[2], ATTR_NAME_UNIQUE_ID), controllerId("raid1") + ",Sensor:2");
    EXPECT_EQ(attribute(controller("raid1"), ATTR_NAME_CACHE_MODULE_TEMPERATURE), "47");

    // One read per pass, and a read: nothing sent to the controller changes
    // it.
    const auto reads = commands("raid1", SenseSensorInfo);
    ASSERT_EQ(reads.size(), 1u);
    // 0x26 in byte 0 marks a read; the tape tests' log formatter labels 0x27 as the write.
    EXPECT_EQ(reads[0].command[0], 0x26);
}

// A reply the discovery cannot take whole, after a pass that found the
// three sensors of raid1.
struct SensorReplyCase
{
    const char* name;
    // Changes the simulator after the first pass, by adding machine faults or editing raid1's
    // sensor state.
    void (*arrange)(Platform::Sim::Machine& machine, Platform::Sim::ControllerSensors& sensors);
    // Whether the sensor discovery's own result on raid1 reports success.
    bool succeeds;
    // How many sensor children raid1 must have after the second pass.
    std::size_t sensors;
    // The earlier sensors are the ones kept.
    bool sameObjects;
};

// Lets gtest print a parameter by its case name instead of the struct's raw bytes.
void PrintTo(const SensorReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

const SensorReplyCase sensorReplyCases[] = {
    {"RefusedReadKeepsTheSensorsAndFails",
     [](Platform::Sim::Machine& machine, Platform::Sim::ControllerSensors&)
     {
         // raid1's sensor-info read is refused with sense key 0x05, which the test expects back as
         // "5" on the failed result.
         machine.faults().add(
             Platform::Sim::Bmic::checkCondition("raid1", SenseSensorInfo, 0x05, 0x24, 0x00, -1));
     },
     false, 3, true},
    {"CountAboveTheTableGivesNoSensors",
     [](Platform::Sim::Machine&, Platform::Sim::ControllerSensors& sensors) { sensors.reportedCount = 33; },
     true, 0, false},
};

class SensorReplies : public SensorAndTaskDiscovery, public ::testing::WithParamInterface<SensorReplyCase>
{
};

TEST_P(SensorReplies, LeaveWhatTheReplyHolds)
{
    const SensorReplyCase& test = GetParam();
    reenumerate();
    const std::vector<shared_ptr<Device>> before = childrenOf("raid1", ATTR_VALUE_TYPE_SENSOR);
    ASSERT_EQ(before.size(), 3u);
    // The arrangement comes only after the first pass, so the before list always holds the three
    // sensors of an intact reply.
    test.arrange(m_machine.machine(), sensorsOf("raid1"));

    // Only the sensor discovery's return for raid1 is judged; the other operations of the same
    // pass are ignored.
    const Core::OperationReturn result = reenumerateFor(OPERATION_DISCOVER_SENSORS, "raid1");
    EXPECT_EQ(result.isSuccess(), test.succeeds) << result.getAttributeString(ATTR_NAME_STATUS);
    if (!test.succeeds)
    {
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    }
    const std::vector<shared_ptr<Device>> after = childrenOf("raid1", ATTR_VALUE_TYPE_SENSOR);
    ASSERT_EQ(after.size(), test.sensors);
    // With sameObjects false the body never runs; with it true each kept sensor must be the old
    // object with its old reading, since the refused read brought nothing new.
    for (std::size_t i = 0; i < after.size() && test.sameObjects; ++i)
    {
        EXPECT_EQ(after[i].get(), before[i].get()) << "sensor " << i;
        EXPECT_EQ(attribute(after[i], ATTR_NAME_SENSOR_CURRENT_VALUE),
                  attribute(before[i], ATTR_NAME_SENSOR_CURRENT_VALUE));
    }
    // The other controllers are not touched by raid1's reply.
    EXPECT_EQ(childrenOf("raid2", ATTR_VALUE_TYPE_SENSOR).size(), 3u);
}

// Test names come from the case names, as in
// Cases/SensorReplies.LeaveWhatTheReplyHolds/RefusedReadKeepsTheSensorsAndFails.
INSTANTIATE_TEST_SUITE_P(Cases, SensorReplies, ::testing::ValuesIn(sensorReplyCases),
                         [](const ::testing::TestParamInfo<SensorReplyCase>& info)
                         { return std::string(info.param.name); });

// The task discovery runs only where a client allows it; these tests allow
// it on array controllers.
class TaskDiscovery : public SensorAndTaskDiscovery
{
protected:
    void SetUp() override
    {
        SensorAndTaskDiscovery::SetUp();
        // Called after the base SetUp; nothing here revokes the allowance, so it stays for the
        // rest of the process, which is why the not-allowed check runs in a child.
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_TASKS);
    }
};

TEST_F(TaskDiscovery, TheSurfaceScanStandsBelowEachControllerWithItsState)
{
    reenumerate();
    const auto running = childrenOf("raid1", ATTR_VALUE_TYPE_TASK);
    ASSERT_EQ(running.size(), 1u);
    // Task ids join the controller id with ",Task:" and the task name.
    EXPECT_EQ(running[0]->GetUniqueId(), controllerId("raid1") + ",Task:SurfaceScan");
    EXPECT_EQ(attribute(running[0], ATTR_NAME_TASK_NAME), "SurfaceScan");
    EXPECT_EQ(attribute(running[0], ATTR_NAME_TASK_TYPE), ATTR_VALUE_TASK_TYPE_SURFACE_SCAN);
    // raid1's surfaceDelay of 3 gives a running scan; raid2's 0 gives a stopped one.
    EXPECT_EQ(attribute(running[0], ATTR_NAME_TASK_STATUS), ATTR_VALUE_TASK_STATUS_RUNNING);
    const auto stopped = childrenOf("raid2", ATTR_VALUE_TYPE_TASK);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(attribute(stopped[0], ATTR_NAME_TASK_STATUS), ATTR_VALUE_TASK_STATUS_STOPPED);
}

TEST_F(TaskDiscovery, ASecondReenumerationKeepsTheTaskObjectAndTakesItsNewState)
{
    reenumerate();
    const auto first = childrenOf("raid1", ATTR_VALUE_TYPE_TASK);
    ASSERT_EQ(first.size(), 1u);
    // Setting raid1's surfaceDelay to 0, as raid2 has, should turn the same task object to
    // stopped.
    m_machine.adapter("raid1").controllerState.surfaceDelay = 0;
    m_machine.machine().log().clear();

    reenumerate();
    const auto second = childrenOf("raid1", ATTR_VALUE_TYPE_TASK);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].get(), first[0].get());
    EXPECT_EQ(attribute(second[0], ATTR_NAME_UNIQUE_ID), controllerId("raid1") + ",Task:SurfaceScan");
    EXPECT_EQ(attribute(second[0], ATTR_NAME_TASK_STATUS), ATTR_VALUE_TASK_STATUS_STOPPED);
    // Every surface-status command of the second pass must be a read; if none was served, the loop
    // checks nothing.
    for (const auto& entry : commands("raid1", SenseSurfaceStatus))
    {
        EXPECT_EQ(entry.command[0], 0x26);
    }
}

TEST_F(TaskDiscovery, ARefusedSurfaceStatusLeavesTheTaskWithoutAState)
{
    reenumerate();
    const auto first = childrenOf("raid1", ATTR_VALUE_TYPE_TASK);
    ASSERT_EQ(first.size(), 1u);
    // The same sense data as the refused sensor read, aimed at the surface-status opcode instead.
    m_machine.machine().faults().add(
        Platform::Sim::Bmic::checkCondition("raid1", SenseSurfaceStatus, 0x05, 0x24, 0x00, -1));

    const Core::OperationReturn result = reenumerateFor(OPERATION_DISCOVER_TASKS, "raid1");
    // A refused status read does not fail the task discovery.
    EXPECT_TRUE(result.isSuccess());
    const auto second = childrenOf("raid1", ATTR_VALUE_TYPE_TASK);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].get(), first[0].get());
    EXPECT_EQ(attribute(second[0], ATTR_NAME_TASK_TYPE), ATTR_VALUE_TASK_TYPE_SURFACE_SCAN);
    // The type survives from the first pass while the status attribute is dropped rather than left
    // stale.
    EXPECT_EQ(attribute(second[0], ATTR_NAME_TASK_STATUS), "<absent>");
}

// Run in a fresh process: no test there has allowed the task discovery.
int taskCountWithoutAllowing()
{
    // No fixture serves this plain TEST, so the machine, the discovery registration and the root
    // are all set up here.
    SysModTest::SimulatedMachine machine{std::string_view(Topology)};
    DiscoveryTest::registerDiscovery();
    const shared_ptr<Device> root = OperationsTest::makeRoot();
    root->Reenumerate(Device::ReenumeratePredicate());
    int tasks = 0;
    // Counts only the children of the root's children, the level one below the root's own
    // children.
    for (auto it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it)
    {
        for (auto child = (*it)->ChildrenBegin(); child != (*it)->ChildrenEnd(); ++child)
        {
            tasks += (*child)->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_TASK) ? 1 : 0;
        }
    }
    // The count becomes the child's exit code, and the test expects that code to be 0.
    return tasks;
}

TEST(TaskDiscoveryNotAllowed, AReenumerationCreatesNoTask)
{
    // The threadsafe style re-runs the test binary for this test alone, so the child never ran the
    // TaskDiscovery SetUp that allowed the operation.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(taskCountWithoutAllowing()), ::testing::ExitedWithCode(0), "");
}

} // namespace
