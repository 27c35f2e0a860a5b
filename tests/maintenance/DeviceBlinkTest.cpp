// Blinking the locator lights: the maintenance buffer the controller gets,
// byte for byte, in the legacy layout and past the fixed structure on a
// controller of more than 128 devices; the drive sets of each device class;
// the refusals.
#include "maintenance/MaintenanceMachine.h"

#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "operations/write/WriteDeviceBlink.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/Machine.h"
#include "platform/sim/MaintenanceHandlers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using MaintenanceTest::MaintenanceMachineTest;
namespace Io = Platform::StorageIo;
namespace Bmic = Platform::Sim::Bmic;

// One controller with five drives in a six-bay enclosure. RAID 5 uses bays 1 to 3 with bay 4 as a
// spare, and bay 5 belongs to no logical drive. maxPhysicalDevices decides whether the maintenance
// buffer is legacy or extended.
std::string topology(unsigned maxPhysicalDevices)
{
    return R"({"adapters": [{"id": "raid1", "kind": "raidController", "maxPhysicalDevices": )" +
           std::to_string(maxPhysicalDevices) + R"(,
      "ports": [{"name": "1I", "phys": 4}],
      "enclosures": [{"id": "raid1.front", "bays": 6, "ports": ["1I"],
                      "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}, {"bay": 5}]}],
      "logicalDrives": [{"number": 0, "raid": "5", "drives": ["raid1.front.bay1", "raid1.front.bay2",
                         "raid1.front.bay3"], "spares": ["raid1.front.bay4"]}]}]})";
}

// One expectation for the maintenance buffer sent after a blink of drive bay 1.
struct BufferCase
{
    const char* name;
    // Empty means no interval argument is given at all.
    std::optional<const char*> interval;
    bool concatenate;
    // What the buffer sent holds: the duration, the elapsed time and the
    // flags of the two drives of the test, as functions of what was sensed.
    std::uint32_t duration; // 0: as sensed
    bool elapsedAsSensed;
    std::uint8_t blinkedFlag; // the flag of the blinked drive (sensed 0x02)
    std::uint8_t otherFlag;   // the flag of another drive (sensed 0x03); 0xFF: as sensed
};

void PrintTo(const BufferCase& bufferCase, std::ostream* out)
{
    *out << bufferCase.name;
}

// The table expects a duration of ten times the interval plus one: 30 gives 301, and 86400 gives
// 864001. Without concatenation, the blinked drive gets only the blink bit 0x01 and the other
// drive is cleared. With concatenation, the blink bit is ORed into the sensed 0x02, giving 0x03,
// and the other drive is kept. Stopping with concatenation clears that bit, leaving 0x02, and
// keeps the sensed duration and elapsed time.
const BufferCase BufferCases[] = {
    {"Defaults", std::nullopt, false, 1, false, 0x01, 0x00},
    {"Interval30", "30", false, 301, false, 0x01, 0x00},
    {"Interval30Concatenated", "30", true, 301, false, 0x03, 0xFF},
    {"StopConcatenated", "0", true, 0, true, 0x02, 0xFF},
    {"LongestInterval", "86400", false, 864001, false, 0x01, 0x00},
};

// Nonzero sensed values, so a byte that is kept can be told apart from one that is rewritten.
constexpr std::uint32_t SensedDuration = 77;
constexpr std::uint32_t SensedElapsed = 12;

class BlinkBuffer : public MaintenanceMachineTest,
                    public ::testing::WithParamInterface<std::tuple<unsigned, BufferCase>>
{
protected:
    // The device count from the parameter shapes the topology before SetUp runs.
    BlinkBuffer() : MaintenanceMachineTest(topology(std::get<0>(GetParam()))) {}

    void SetUp() override
    {
        MaintenanceMachineTest::SetUp();
        reenumerate();
    }
};

// The sensed state: drive bay 1 flagged 0x02, drive bay 2 flagged 0x03 (blink
// and another bit); the buffer sent back keeps every byte but the ones the
// case changes.
TEST_P(BlinkBuffer, TheControllerGetsTheSensedBufferWithTheDrivesFlagged)
{
    const auto& [maxPhysicalDevices, bufferCase] = GetParam();
    const std::uint16_t blinked = m_machine.target("raid1.front.bay1").deviceIndex;
    const std::uint16_t other = m_machine.target("raid1.front.bay2").deviceIndex;
    Platform::Sim::ControllerMaintenance::State sensed;
    sensed.duration = SensedDuration;
    sensed.elapsed = SensedElapsed;
    // One flag byte per device, all zero except the two drives of the test.
    sensed.flags.assign(maxPhysicalDevices, 0);
    sensed.flags[blinked] = 0x02;
    sensed.flags[other] = 0x03;
    m_machine.machine().maintenance().setState("raid1", sensed);

    const shared_ptr<Core::DeviceOperation> operation(new Operations::WriteDeviceBlink());
    if (bufferCase.interval)
    {
        operation->setArgument(ATTR_NAME_BLINK_INTERVAL, Core::AttributeValue(*bufferCase.interval));
    }
    if (bufferCase.concatenate)
    {
        operation->setArgument(ATTR_NAME_CONCATENATE, Core::AttributeValue(ATTR_VALUE_CONCATENATE_TRUE));
    }
    // Clearing the log leaves only this operation's requests to count.
    m_machine.machine().log().clear();
    ASSERT_TRUE(drive("raid1.front.bay1")->PerformOperation(operation).isSuccess());

    // What the controller reported, changed only where the case says.
    const bool extended = maxPhysicalDevices > 128;
    std::vector<std::uint8_t> expected(512 + (extended ? maxPhysicalDevices : 0), 0);
    const std::size_t flagsAt = extended ? 512 : 8;
    Io::writeLe32(expected, 0, bufferCase.duration == 0 ? SensedDuration : bufferCase.duration);
    Io::writeLe32(expected, 4, bufferCase.elapsedAsSensed ? SensedElapsed : 0);
    Io::writeLe16(expected, 264, extended ? 512 : 0);
    Io::writeLe16(expected, 266, static_cast<std::uint16_t>(maxPhysicalDevices));
    Io::writeLe32(expected, 268, static_cast<std::uint32_t>(expected.size()));
    Io::writeLe32(expected, 272, 512);
    expected[flagsAt + blinked] = bufferCase.blinkedFlag;
    // 0xFF in the case means the sensed 0x03 must come back unchanged.
    expected[flagsAt + other] = bufferCase.otherFlag == 0xFF ? 0x03 : bufferCase.otherFlag;

    const auto entries = m_machine.machine().log().entries(Platform::Sim::RequestKind::Bmic, "raid1");
    // The sense (a second time when the reply is longer than 512 bytes),
    // then the set.
    ASSERT_EQ(entries.size(), extended ? 3u : 2u);
    EXPECT_EQ(entries.front().command.at(6), Bmic::SenseMaintenance);
    EXPECT_EQ(entries.back().command.at(0), 0x27);
    EXPECT_EQ(entries.back().command.at(6), Bmic::SetMaintenance);
    EXPECT_EQ(entries.back().dataOut, expected);
}

// Two device counts times five cases gives ten instances, named for example LegacyDefaults or
// ExtendedInterval30.
INSTANTIATE_TEST_SUITE_P(Cases, BlinkBuffer,
                         ::testing::Combine(::testing::Values(128u, 512u), ::testing::ValuesIn(BufferCases)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param) > 128 ? "Extended" : "Legacy") +
                                    std::get<1>(info.param).name;
                         });

class Blink : public MaintenanceMachineTest
{
protected:
    // 128 devices keeps the legacy layout; BlinkExtended passes 512.
    explicit Blink(unsigned maxPhysicalDevices = 128) : MaintenanceMachineTest(topology(maxPhysicalDevices))
    {
    }

    void SetUp() override
    {
        MaintenanceMachineTest::SetUp();
        reenumerate();
        m_controller = controllerOf("raid1");
    }

    Core::OperationReturn blink(const shared_ptr<Device>& device,
                                const std::map<std::string, std::string>& arguments = {})
    {
        const shared_ptr<Core::DeviceOperation> operation(new Operations::WriteDeviceBlink());
        for (const auto& [name, value] : arguments)
        {
            operation->setArgument(name, Core::AttributeValue(value));
        }
        return device->PerformOperation(operation);
    }

    // The device numbers of the drives of the topology by bay.
    std::set<std::uint16_t> bays(std::initializer_list<int> numbers) const
    {
        std::set<std::uint16_t> drives;
        for (const int bay : numbers)
        {
            drives.insert(m_machine.target("raid1.front.bay" + std::to_string(bay)).deviceIndex);
        }
        return drives;
    }

    // blinking() returns the indexes flagged in the controller's current state. sets() counts set
    // requests, so 0 proves nothing was written.
    std::set<std::uint16_t> blinking() const { return m_machine.machine().maintenance().blinking("raid1"); }
    unsigned sets() const { return m_machine.machine().maintenance().setCount("raid1"); }

    shared_ptr<Device> m_controller;
};

// The controller and the enclosure blink all five drives. The array blinks its members and its
// spare, bays 1 to 4. The logical drive also includes the spare until its RAID attribute is
// changed locally to RAID 0, after which only bays 1 to 3 blink.
TEST_F(Blink, EachDeviceClassBlinksItsDrives)
{
    ASSERT_TRUE(blink(m_controller).isSuccess());
    EXPECT_EQ(blinking(), bays({1, 2, 3, 4, 5}));

    ASSERT_TRUE(blink(devicesOfType(ATTR_VALUE_TYPE_ARRAY).at(0)).isSuccess());
    EXPECT_EQ(blinking(), bays({1, 2, 3, 4}));

    const shared_ptr<Device> logicalDrive = devicesOfType(ATTR_VALUE_TYPE_LOGICAL_DRIVE).at(0);
    ASSERT_TRUE(blink(logicalDrive).isSuccess());
    EXPECT_EQ(blinking(), bays({1, 2, 3, 4}));
    logicalDrive->setAttribute(Core::Attribute(ATTR_NAME_RAID, ATTR_VALUE_RAID_0));
    ASSERT_TRUE(blink(logicalDrive).isSuccess());
    EXPECT_EQ(blinking(), bays({1, 2, 3}));

    ASSERT_TRUE(blink(devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE).at(0)).isSuccess());
    EXPECT_EQ(blinking(), bays({1, 2, 3, 4, 5}));
    ASSERT_TRUE(blink(devicesOfType(ATTR_VALUE_TYPE_DRIVE_CAGE).at(0)).isSuccess());
    EXPECT_EQ(blinking(), bays({1, 2, 3, 4, 5}));

    // Concatenated: added to, then taken out of what blinks.
    ASSERT_TRUE(blink(drive("raid1.front.bay5"), {{ATTR_NAME_BLINK_INTERVAL, "0"}}).isSuccess());
    ASSERT_TRUE(blink(drive("raid1.front.bay1"), {{ATTR_NAME_BLINK_INTERVAL, "60"},
                                                  {ATTR_NAME_CONCATENATE, ATTR_VALUE_CONCATENATE_TRUE}})
                    .isSuccess());
    EXPECT_EQ(blinking(), bays({1, 5}));
    ASSERT_TRUE(blink(drive("raid1.front.bay5"),
                      {{ATTR_NAME_BLINK_INTERVAL, "0"}, {ATTR_NAME_CONCATENATE, ATTR_VALUE_CONCATENATE_TRUE}})
                    .isSuccess());
    EXPECT_EQ(blinking(), bays({1}));
}

// Controllers of these firmware families blink device 0 with the rest.
TEST_F(Blink, SomeFirmwareFamiliesAlsoFlagDeviceZero)
{
    // The firmware family is set only on the device object; that is enough for index 0 to be
    // flagged along with the five drives.
    m_controller->setAttribute(
        Core::Attribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TASKEL));
    ASSERT_TRUE(blink(m_controller).isSuccess());
    std::set<std::uint16_t> expected = bays({1, 2, 3, 4, 5});
    expected.insert(0);
    EXPECT_EQ(blinking(), expected);
}

TEST_F(Blink, IntervalsOutsideADayAreRefusedBeforeAnythingIsSent)
{
    // 86401 is one past the longest accepted interval, -1 is negative, and 99999999999 exceeds 32
    // bits. Each is rejected naming the interval argument, and sets() stays 0.
    for (const char* interval : {"86401", "-1", "99999999999"})
    {
        const Core::OperationReturn result =
            blink(drive("raid1.front.bay1"), {{ATTR_NAME_BLINK_INTERVAL, interval}});
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID)
            << interval;
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BLINK_INTERVAL) << interval;
    }
    EXPECT_EQ(sets(), 0u);
}

// A legacy controller whose reply also carries an extended array gets the
// flags in both places.
TEST_F(Blink, ALegacyReplyWithAnExtendedArrayGetsTheFlagsTwice)
{
    // Every sense reply comes from this handler: 640 bytes, extended offset 512 and a total size
    // of 640. On this 128-device controller the flag is then expected both at 8 plus the index and
    // at 512 plus the index.
    m_machine.machine().handlers().addBmic(Platform::Sim::DeviceKind::RaidController, Bmic::SenseMaintenance,
                                           [](const Platform::Sim::BmicCall&)
                                           {
                                               std::vector<std::uint8_t> reply(512 + 128, 0);
                                               Io::writeLe16(reply, 264, 512);
                                               Io::writeLe32(reply, 268, 640);
                                               Io::writeLe32(reply, 272, 512);
                                               return Platform::Sim::CdbResult::good(reply);
                                           });
    m_machine.machine().log().clear();
    ASSERT_TRUE(blink(drive("raid1.front.bay2")).isSuccess());
    const std::uint16_t number = m_machine.target("raid1.front.bay2").deviceIndex;
    const auto entries = m_machine.machine().log().entries(Platform::Sim::RequestKind::Bmic, "raid1");
    const std::vector<std::uint8_t>& sent = entries.back().dataOut;
    ASSERT_EQ(sent.size(), 640u);
    // 1 is the blink bit alone, because there is no concatenation.
    EXPECT_EQ(sent[8 + number], 1);
    EXPECT_EQ(sent[512 + number], 1);
}

class BlinkExtended : public Blink
{
protected:
    BlinkExtended() : Blink(512) {}
};

// Above 128 devices the flags have no place without an extended offset (or
// with one into the fixed structure): nothing is written.
TEST_F(BlinkExtended, ABadExtendedOffsetWritesNothing)
{
    // Offset 0 gives no extended array and 100 falls inside the 512-byte fixed part. 600 leaves
    // only 424 bytes of the 1024-byte reply, fewer than 512 flags. Each case must fail, and after
    // all three no set has been sent.
    for (const std::uint16_t offset : {0, 100, 600})
    {
        m_machine.machine().handlers().addBmic(Platform::Sim::DeviceKind::RaidController,
                                               Bmic::SenseMaintenance,
                                               [offset](const Platform::Sim::BmicCall&)
                                               {
                                                   std::vector<std::uint8_t> reply(512 + 512, 0);
                                                   Io::writeLe16(reply, 264, offset);
                                                   Io::writeLe32(reply, 268, 1024);
                                                   Io::writeLe32(reply, 272, 512);
                                                   return Platform::Sim::CdbResult::good(reply);
                                               });
        EXPECT_EQ(blink(drive("raid1.front.bay1")).getAttributeString(ATTR_NAME_STATUS),
                  ATTR_VALUE_STATUS_FAILURE)
            << offset;
    }
    EXPECT_EQ(sets(), 0u);
}

TEST_F(Blink, AFailedSenseWritesNothing)
{
    // The sense fails with a check condition. Its sense key 0x05 surfaces as "5" in the result,
    // and nothing is written.
    m_machine.machine().faults().add(Bmic::checkCondition("raid1", Bmic::SenseMaintenance, 0x05, 0x20, 0, 1));
    const Core::OperationReturn result = blink(drive("raid1.front.bay1"));
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(sets(), 0u);
}

} // namespace
