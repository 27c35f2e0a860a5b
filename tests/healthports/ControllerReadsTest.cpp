// The controller-side reads a client performs by name: the online firmware
// activation status, the identify LED state and the device re-query; and
// the boot controller test, which needs the platform's boot-order table.
#include "HealthPortsTest.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/DeviceManagementHandlers.h"
#include "platform/sim/Fault.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/MaintenanceHandlers.h"
#include "platform/sim/SystemModel.h"

#include <gtest/gtest.h>

namespace
{

using Common::shared_ptr;
using Core::Device;
using HealthPortsTest::unavailableReason;
namespace Sim = Platform::Sim;
namespace Io = Platform::StorageIo;
using Attributes = std::map<std::string, std::string>;

// The BMIC opcode of the activation-status read. bmicCommands filters the log by it, so each read
// must send exactly one command under this opcode for the count check to hold.
constexpr std::uint8_t SenseOFAStatus = 0xD4;

// raid1: re-query, an activation pending with a delay, two devices
// identifying; raid2: activation supported but not enabled, no re-query;
// raid3: no activation, 512 physical devices, two identifying; and a host
// bus adapter with an enclosure.
constexpr const char* Machine = R"({
  "adapters": [
    {"id": "raid1", "kind": "raidController", "slot": 3,
     "controller": {"requery": true,
                    "activation": {"supported": true, "enabled": true, "state": 253, "delaySet": 300,
                                   "delayRemaining": 0},
                    "identify": {"duration": 600, "elapsed": 120, "devices": [0, 5]}},
     "enclosures": [{"id": "raid1.enc1", "ports": ["1E"], "bays": 4, "drives": [{"bay": 1}, {"bay": 2}]}]},
    {"id": "raid2", "kind": "raidController", "slot": 4,
     "controller": {"activation": {"supported": true, "enabled": false}}},
    {"id": "raid3", "kind": "raidController", "slot": 5, "maxPhysicalDevices": 512,
     "controller": {"identify": {"devices": [3, 300]}}},
    {"id": "hba1", "kind": "csmiHba", "enclosures": [{"id": "hba1.e1", "ports": ["1E"]}]}
  ]
})";

// The names identifyOf passes to attributesAmong. The identify tests' expected maps are keyed only
// by these, so other attributes in a result do not affect the comparison.
constexpr const char* IdentifyAttributes[] = {
    ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, ATTR_NAME_IDENTIFY_ELAPSED_DURATION,
    ATTR_NAME_NUM_DEVICES_IDENTIFYING, ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS};
// The activation names, which activationOf reads from the controller device rather than from an
// operation result. The activation read must therefore publish them on the device itself.
constexpr const char* ActivationAttributes[] = {ATTR_NAME_OFA_STATUS, ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE,
                                                ATTR_NAME_OFA_DELAY_TIME_SET,
                                                ATTR_NAME_OFA_DELAY_TIME_REMAINING};

Attributes identifyOf(const Core::OperationReturn& result)
{
    return HealthPortsTest::attributesAmong(result, IdentifyAttributes);
}

// Unlike identify state, which the tests expect only in the result and never on the controller,
// activation status is checked on the device after the read.
Attributes activationOf(const shared_ptr<Device>& controller)
{
    return HealthPortsTest::attributesAmong(*controller, ActivationAttributes);
}

// Builds its machine from the Machine description above, so raid1, raid2, raid3 and hba1 carry the
// settings the cases rely on.
class ControllerReads : public HealthPortsTest::Fixture
{
protected:
    ControllerReads() : Fixture(Machine) {}

    // Returns a reference into the fixture's machine model, so changes made through it land on the
    // simulated adapter itself.
    Sim::ControllerState& state(const std::string& adapter) const
    {
        return m_machine.adapter(adapter).controllerState;
    }

    // Puts the adapter's firmware activation into a raw state and percentage. Tests that check
    // availability re-enumerate afterwards so the controller's availability is taken again.
    void activationState(const std::string& adapter, std::uint8_t state, std::uint8_t percentComplete) const
    {
        machine().firmwareActivation().putInState(*machine().adapter(adapter), state, percentComplete);
    }

    // Keeps devices whose unique id starts with the controller's id plus a comma. The comma keeps
    // a controller "AC:x" from claiming devices of "AC:x2", because "AC:x2,..." does not start
    // with "AC:x,".
    std::vector<shared_ptr<Device>> below(const std::string& adapter, const char* type) const
    {
        const std::string controller = controllerId(adapter);
        std::vector<shared_ptr<Device>> found;
        for (const shared_ptr<Device>& device : devicesOfType(type))
        {
            if (device->GetUniqueId().rfind(controller + ",", 0) == 0)
            {
                found.push_back(device);
            }
        }
        return found;
    }
};

// Each state is set and read with a fresh log, so the one SenseOFAStatus command found must be
// this read's, and its index word must be 3.
TEST_F(ControllerReads, ActivationStatusIsReadAgainWithIndexWordThree)
{
    reenumerate();
    const shared_ptr<Device> controller = controllerOf("raid1");
    ASSERT_TRUE(controller);
    struct Case
    {
        std::uint8_t state;
        Attributes published;
    };
    // Worked case: state 253 with percent 40 publishes pending and the delay of 300 from the
    // machine description but no percentage. States 1 and 7 publish the 40 but no delay, and 255
    // publishes only not running.
    const Case cases[] = {
        {253,
         {{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING},
          {ATTR_NAME_OFA_DELAY_TIME_SET, "300"},
          {ATTR_NAME_OFA_DELAY_TIME_REMAINING, "1"}}},
        {251,
         {{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_DELAYING},
          {ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE, "40"},
          {ATTR_NAME_OFA_DELAY_TIME_SET, "300"},
          {ATTR_NAME_OFA_DELAY_TIME_REMAINING, "1"}}},
        {1,
         {{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_FLUSHING},
          {ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE, "40"}}},
        {7,
         {{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_UNKNOWN},
          {ATTR_NAME_OFA_STATUS_PERCENT_COMPLETE, "40"}}},
        {255, {{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_NOT_RUNNING}}},
    };
    for (const Case& c : cases)
    {
        activationState("raid1", c.state, 40);
        // Without clearing, the command of the previous case would still be in the log and the
        // size check would see two.
        machine().log().clear();
        EXPECT_TRUE(perform(controller, OPERATION_READ_CONTROLLER_OFA_STATUS).isSuccess()) << int(c.state);
        EXPECT_EQ(activationOf(controller), c.published) << int(c.state);
        const auto sent = bmicCommands("raid1", SenseOFAStatus);
        ASSERT_EQ(sent.size(), 1u) << int(c.state);
        EXPECT_EQ(indexWord(sent.front()), 3u);
    }
}

// raid2 supports activation but has it disabled, and raid3 has none. Only the text after " / "
// tells the two reasons apart.
TEST_F(ControllerReads, ActivationStatusNeedsActivationSupportedAndEnabled)
{
    reenumerate();
    EXPECT_EQ(unavailableReason(controllerOf("raid1"), OPERATION_READ_CONTROLLER_OFA_STATUS), "<available>");
    EXPECT_EQ(unavailableReason(controllerOf("raid2"), OPERATION_READ_CONTROLLER_OFA_STATUS),
              std::string(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE) +
                  " / OFA supported but not Enabled on this controller");
    EXPECT_EQ(unavailableReason(controllerOf("raid3"), OPERATION_READ_CONTROLLER_OFA_STATUS),
              std::string(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE) +
                  " / OFA Not supported on this controller");
}

TEST_F(ControllerReads, FailedActivationStatusIsTheResult)
{
    reenumerate();
    const shared_ptr<Device> controller = controllerOf("raid1");
    ASSERT_TRUE(controller);
    // The injected failure of the activation-status command must make the read fail with a
    // low-level status. The published status then falls to unknown rather than being left at the
    // description's pending state.
    fail("raid1", Sim::RequestKind::Bmic, SenseOFAStatus);
    const Core::OperationReturn result = perform(controller, OPERATION_READ_CONTROLLER_OFA_STATUS);
    EXPECT_FALSE(result.isSuccess());
    EXPECT_TRUE(result.hasAttribute(ATTR_NAME_LOW_LEVEL_STATUS));
    // A state that could not be read is not taken as idle.
    EXPECT_EQ(activationOf(controller), (Attributes{{ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_UNKNOWN}}));
}

TEST_F(ControllerReads, IdentifyStateComesInTheResultWithIndexWordZero)
{
    reenumerate();
    struct Case
    {
        const char* adapter;
        Attributes result;
    };
    // raid1 traces straight from the description: duration 600, elapsed 120, devices [0, 5] give a
    // count of "2" and the list "0,5". raid3's device 300 can only be flagged past the first 128.
    const Case cases[] = {
        {"raid1",
         {{ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, "600"},
          {ATTR_NAME_IDENTIFY_ELAPSED_DURATION, "120"},
          {ATTR_NAME_NUM_DEVICES_IDENTIFYING, "2"},
          {ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS, "0,5"}}},
        // Nothing identifying: no elapsed time and no list.
        {"raid2", {{ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, "0"}, {ATTR_NAME_NUM_DEVICES_IDENTIFYING, "0"}}},
        // Above 128 devices the flags lie at the extended offset.
        {"raid3",
         {{ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, "0"},
          {ATTR_NAME_NUM_DEVICES_IDENTIFYING, "2"},
          {ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS, "3,300"}}},
    };
    for (const Case& c : cases)
    {
        const shared_ptr<Device> controller = controllerOf(c.adapter);
        ASSERT_TRUE(controller) << c.adapter;
        machine().log().clear();
        const Core::OperationReturn result = perform(controller, OPERATION_READ_DEVICE_LED_INFO);
        EXPECT_TRUE(result.isSuccess()) << c.adapter;
        EXPECT_EQ(identifyOf(result), c.result) << c.adapter;
        // The identify state stays in the result; a copy on the controller device would fail this
        // check.
        EXPECT_FALSE(controller->hasAttribute(ATTR_NAME_NUM_DEVICES_IDENTIFYING)) << c.adapter;
        const auto sent = bmicCommands(c.adapter, Sim::Bmic::SenseMaintenance);
        ASSERT_FALSE(sent.empty()) << c.adapter;
        // Every SenseMaintenance command the read sends must use index word 0, not only the first
        // one.
        for (const auto& entry : sent)
        {
            EXPECT_EQ(indexWord(entry), 0u) << c.adapter;
        }
    }
}

TEST_F(ControllerReads, FailedIdentifyStateReportsNoIdentifyAttributes)
{
    reenumerate();
    fail("raid1", Sim::RequestKind::Bmic, Sim::Bmic::SenseMaintenance);
    const Core::OperationReturn result = perform(controllerOf("raid1"), OPERATION_READ_DEVICE_LED_INFO);
    EXPECT_FALSE(result.isSuccess());
    // A failed read must leave none of the four identify names in the result, not even a zero
    // count.
    EXPECT_EQ(identifyOf(result), Attributes());
}

// An extended flag offset beyond the reply reads no flag outside it.
TEST_F(ControllerReads, IdentifyFlagsAreReadWithinTheReply)
{
    // The offset where the extended identify flags are written for raid3, which has 512 physical
    // devices.
    constexpr std::size_t ExtendedFlagsOffset = 264;
    Sim::HandlerTable& handlers = machine().handlers();
    const Sim::BmicHandler maintenance =
        handlers.bmic(Sim::DeviceKind::RaidController, Sim::Bmic::SenseMaintenance);
    // Captures the stock handler by value, calls it first, and then sets flag bits at the extended
    // offset. The expected map below counts none of them, so any flag read from there would show
    // up as a failure.
    handlers.addBmic(Sim::DeviceKind::RaidController, Sim::Bmic::SenseMaintenance,
                     [maintenance](const Sim::BmicCall& call)
                     {
                         Sim::CdbResult result = maintenance(call);
                         Io::writeLe16(result.data, ExtendedFlagsOffset, 0xFFF0);
                         return result;
                     });
    // Enumeration runs after the handler is replaced, so discovery and the read both go through
    // the wrapper.
    reenumerate();
    const Core::OperationReturn result = perform(controllerOf("raid3"), OPERATION_READ_DEVICE_LED_INFO);
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(identifyOf(result), (Attributes{{ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, "0"},
                                              {ATTR_NAME_NUM_DEVICES_IDENTIFYING, "0"}}));
}

// While an activation runs the identify state and the re-query are refused;
// a pending or delaying one allows them.
TEST_F(ControllerReads, RunningActivationRefusesIdentifyStateAndRequery)
{
    const struct
    {
        std::uint8_t state;
        const char* verdict;
    } cases[] = {{1, ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
                 {7, ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
                 {251, "<available>"},
                 {253, "<available>"},
                 {255, "<available>"}};
    // Availability is recomputed only by re-enumeration, so each state is set first. Only the text
    // before " / " is compared, because the detail after it may vary.
    for (const auto& c : cases)
    {
        activationState("raid1", c.state, 0);
        reenumerate();
        const shared_ptr<Device> controller = controllerOf("raid1");
        ASSERT_TRUE(controller);
        const std::string reason = unavailableReason(controller, OPERATION_READ_DEVICE_LED_INFO);
        EXPECT_EQ(reason.substr(0, reason.find(" / ")), c.verdict) << int(c.state);
        const std::string requery = unavailableReason(controller, OPERATION_REQUERY_PHYSICAL_DEVICE);
        EXPECT_EQ(requery.substr(0, requery.find(" / ")), c.verdict) << int(c.state);
    }
}

TEST_F(ControllerReads, RequerySendsTheDeviceNumberOrAllDevices)
{
    // No activation waiting, so that the controller's SEPs are discovered.
    activationState("raid1", 255, 0);
    // Enumeration follows the state change so the SEPs below raid1 appear in the device list.
    reenumerate();
    std::vector<std::pair<shared_ptr<Device>, std::uint32_t>> targets = {
        {controllerOf("raid1"), Sim::DeviceManagement::AllDevices}};
    for (const char* type : {ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_TYPE_SEP})
    {
        for (const shared_ptr<Device>& device : below("raid1", type))
        {
            // The expected number is the device's own published device number, parsed from its
            // decimal text.
            targets.emplace_back(device, static_cast<std::uint32_t>(std::stoul(
                                             device->getAttributeString(ATTR_NAME_DEVICE_NUMBER))));
        }
    }
    // The count covers the controller, the two drives in raid1.enc1 and at least one SEP, so the
    // loop cannot pass on the controller alone.
    ASSERT_GE(targets.size(), 4u) << "the controller, two drives and a SEP";
    for (const auto& [device, number] : targets)
    {
        machine().log().clear();
        EXPECT_TRUE(perform(device, OPERATION_REQUERY_PHYSICAL_DEVICE).isSuccess()) << device->GetUniqueId();
        const auto sent = bmicCommands("raid1", Sim::DeviceManagement::PerformDeviceManagement);
        ASSERT_EQ(sent.size(), 1u) << device->GetUniqueId();
        EXPECT_EQ(sent.front().command[0], 0x27);
        EXPECT_EQ(indexWord(sent.front()), 0u);
        // The expected data is two little-endian 32-bit words: 1, then the number. A drive
        // numbered 5 expects 01 00 00 00 05 00 00 00, and the controller sends AllDevices in the
        // second word.
        std::vector<std::uint8_t> buffer(8, 0);
        Io::writeLe32(buffer, 0, 1);
        Io::writeLe32(buffer, 4, number);
        EXPECT_EQ(sent.front().dataOut, buffer) << device->GetUniqueId();
    }
}

TEST_F(ControllerReads, RequeryNeedsAControllerThatSupportsIt)
{
    reenumerate();
    EXPECT_EQ(unavailableReason(controllerOf("raid2"), OPERATION_REQUERY_PHYSICAL_DEVICE),
              ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_UNSUPPORTED);
    // raid2 has no requery in the description, and a SEP below the host bus adapter must be
    // refused as well.
    const auto seps = devicesOfType(ATTR_VALUE_TYPE_SEP);
    bool belowAdapter = false;
    for (const shared_ptr<Device>& sep : seps)
    {
        if (sep->GetUniqueId().rfind(controllerId("hba1"), 0) == 0)
        {
            belowAdapter = true;
            EXPECT_EQ(unavailableReason(sep, OPERATION_REQUERY_PHYSICAL_DEVICE),
                      ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_UNSUPPORTED);
        }
    }
    // This check keeps the test from passing when no SEP below hba1 was enumerated at all.
    EXPECT_TRUE(belowAdapter) << "a SEP below the host bus adapter";
}

// Without a boot-order table no controller is judged.
TEST_F(ControllerReads, BootableStatusIsUnavailableWithoutABootOrderTable)
{
    reenumerate();
    // With no table registered, every array controller must report the same reason and carry no
    // boot attribute.
    for (const shared_ptr<Device>& controller : devicesOfType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        EXPECT_EQ(unavailableReason(controller, OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS),
                  ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED);
        EXPECT_FALSE(controller->hasAttribute(ATTR_NAME_IS_BOOT_CONTROLLER));
    }
}

// The table's first entry names raid1 by its subsystem id and slot; raid2
// shares the id in another slot. (The table is read once per process: this
// is the one test that gives the host one.)
TEST_F(ControllerReads, BootableStatusComparesTheTablesFirstEntry)
{
    const Sim::Adapter& boot = m_machine.adapter("raid1");
    // The entry's first word packs vendor above id. For example, vendor 0x1234 and id 0x0056 give
    // 0x12340056, written big-endian in the first four bytes, followed by one slot byte.
    const std::uint32_t subsystem = static_cast<std::uint32_t>(boot.subsystemVendor) << 16 | boot.subsystemId;
    std::vector<std::uint8_t> table(5, 0);
    Io::writeBe32(table, 0, subsystem);
    table[4] = static_cast<std::uint8_t>(boot.slot);
    // A second five-byte entry with a zero subsystem and slot 4 follows. raid2 sits in slot 4 and
    // must still read false, since only the first entry decides.
    table.insert(table.end(), {0, 0, 0, 0, 4});
    // Turns on the platform record source so the host's boot-order table is found under this key
    // at the next enumeration.
    m_machine.model().platformRecordSource = true;
    m_machine.model().platformRecords["VXHORD"] = table;
    reenumerate();
    const struct
    {
        const char* adapter;
        const char* boot;
    } cases[] = {{"raid1", ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE},
                 {"raid2", ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE},
                 {"raid3", ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE}};
    for (const auto& c : cases)
    {
        const shared_ptr<Device> controller = controllerOf(c.adapter);
        ASSERT_TRUE(controller) << c.adapter;
        // All three controllers must publish the combined value in decimal, so raid1's true
        // verdict rests on the slot and not on the id alone.
        EXPECT_EQ(controller->getAttributeString(ATTR_NAME_SUBSYSTEM_ID), std::to_string(subsystem))
            << c.adapter;
        EXPECT_EQ(DiscoveryTest::attributeText(controller, ATTR_NAME_IS_BOOT_CONTROLLER), c.boot)
            << c.adapter;
    }
}

} // namespace
