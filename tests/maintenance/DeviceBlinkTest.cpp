// Blinking the locator lights: the maintenance buffer the controller gets,
// byte for byte, in the legacy layout and past the fixed structure on a
// controller of more than 128 devices; the drive sets of each device class;
// the refusals.
#include "maintenance/MaintenanceMachine.h"

#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "operations/write/WriteDeviceBlink.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/Machine.h"
#include "platform/sim/MaintenanceHandlers.h"

#include <gtest/gtest.h>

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

struct BufferCase
{
    const char* name;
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

const BufferCase BufferCases[] = {
    {"Defaults", std::nullopt, false, 1, false, 0x01, 0x00},
    {"Interval30", "30", false, 301, false, 0x01, 0x00},
    {"Interval30Concatenated", "30", true, 301, false, 0x03, 0xFF},
    {"StopConcatenated", "0", true, 0, true, 0x02, 0xFF},
    {"LongestInterval", "86400", false, 864001, false, 0x01, 0x00},
};

constexpr std::uint32_t SensedDuration = 77;
constexpr std::uint32_t SensedElapsed = 12;

class BlinkBuffer : public MaintenanceMachineTest,
                    public ::testing::WithParamInterface<std::tuple<unsigned, BufferCase>>
{
protected:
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

INSTANTIATE_TEST_SUITE_P(Cases, BlinkBuffer,
                         ::testing::Combine(::testing::Values(128u, 512u), ::testing::ValuesIn(BufferCases)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param) > 128 ? "Extended" : "Legacy") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
