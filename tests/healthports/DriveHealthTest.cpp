// The wear and health logs of SAS, SATA and NVMe solid-state drives behind
// host bus adapters, as a re-enumeration publishes them on the drives.
#include "HealthPortsTest.h"

#include "operations/read/ReadExtendedInfo.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/Fault.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Target.h"
#include "schema/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>

namespace
{

using Common::shared_ptr;
using Core::Device;
using HealthPortsTest::unavailableReason;
namespace Sim = Platform::Sim;
using Attributes = std::map<std::string, std::string>;

// Bay 1 a SAS SSD, bay 2 a SATA SSD behind the adapter's translation, bay 3
// a SAS hard disk, bay 4 a SAS SSD whose endurance limit is met, bay 5 a new
// SATA SSD; an NVMe device whose volatile memory backup failed; and a RAID
// controller with a rate-limited internal port and an external one.
constexpr const char* Machine = R"({
  "adapters": [
    {"id": "raid1", "kind": "raidController", "controller": {"portRateLimits": true},
     "ports": [{"name": "1I", "phys": 4, "rateLimit": 10}, {"name": "1E", "phys": 4}]},
    {"id": "hba1", "kind": "csmiHba",
     "enclosures": [{"id": "hba1.e1", "ports": ["1E"], "bays": 8, "drives": [
       {"bay": 1, "product": "SS-400", "ssd": true,
        "health": {"powerOnHours": 8760, "enduranceUsed": 1000, "powerCycles": 2147483649, "temperature": 35}},
       {"bay": 2, "product": "SA-400", "ssd": true, "interface": "sata",
        "health": {"powerOnHours": 20000, "enduranceUsed": 9900, "logFull": true}},
       {"bay": 3, "product": "SH-1200"},
       {"bay": 4, "product": "SS-400", "ssd": true,
        "health": {"powerOnHours": 5000, "enduranceUsed": 9000, "wearoutTrip": true}},
       {"bay": 5, "product": "SA-400", "ssd": true, "interface": "sata", "health": {"enduranceUsed": 0}}
     ]}]},
    {"id": "nvme1", "kind": "nvmeDevice", "product": "NV-1600",
     "health": {"powerOnHours": 1000, "enduranceUsed": 300, "criticalWarning": 16, "temperature": 37}}
  ]
})";

// What the health reading publishes (the discovery's own attributes left
// out).
constexpr const char* HealthAttributes[] = {
    ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST,
    ATTR_NAME_EXINFO_SUPPORTED,
    ATTR_NAME_EXINFO_POWER_ON_HOURS,
    ATTR_NAME_EXINFO_SSD_UTILIZATION,
    ATTR_NAME_EXINFO_LOG_FULL,
    ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
    ATTR_NAME_EXINFO_POWER_CYCLES,
    ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
    ATTR_NAME_EXINFO_HAS_56DAY_WARNING,
    ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING,
    ATTR_NAME_CURRENT_TEMPERATURE,
    ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
    ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
    ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED,
    ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE,
    ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
};

// Returns only the health attributes the drive actually carries, so a test's expected map must
// leave out every attribute that should be absent; an extra or missing key fails the comparison.
Attributes healthOf(const shared_ptr<Device>& drive)
{
    return HealthPortsTest::attributesAmong(*drive, HealthAttributes);
}

// Builds the simulated machine from a topology and finds the drives the re-enumeration publishes;
// tests change the machine's state through m_machine before reenumerating.
class DriveHealth : public HealthPortsTest::Fixture
{
protected:
    explicit DriveHealth(std::string_view topology = Machine) : Fixture(topology) {}

    // Every discovered drive of the non-array physical drive type: the five bays and the NVMe
    // device.
    std::vector<shared_ptr<Device>> drives() const
    {
        return devicesOfType(ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE);
    }

    shared_ptr<Device> drive(const std::string& id) const { return nonArrayDrive(id); }

    // The first drive whose interface attribute says NVMe. It is found by interface rather than by
    // id because the test does not know the id it gets.
    shared_ptr<Device> nvmeDrive() const
    {
        for (const shared_ptr<Device>& device : drives())
        {
            if (device->attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_NVME))
            {
                return device;
            }
        }
        // The failure is non-fatal and the empty pointer is returned, so each caller follows with
        // ASSERT_TRUE before using the device.
        ADD_FAILURE() << "no NVMe drive";
        return shared_ptr<Device>();
    }
};

// One bay of the topology: the test name suffix, the drive id given to drive(), and the exact
// health attributes it must publish, empty when none.
struct DriveCase
{
    const char* name;
    const char* device;
    Attributes health;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const DriveCase& c, std::ostream* out)
{
    *out << c.name;
}

// Utilization is the endurance used divided by 100, so 1000 gives 10.000000 and 9900 gives
// 99.000000. Remaining days spread the unused share over the hours so far: bay 1 used 10% in 8760
// hours, so the other 90% takes 9 × 8760 = 78840 hours, which is 3285 days. Bay 2 used 99% in
// 20000 hours, so 20000 / 99 is about 202 hours, which is 8 days and trips the 56-day warning.
const DriveCase DriveCases[] = {
    {"SasSsd",
     "hba1.e1.bay1",
     {{ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 2f 36 "},
      {ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
      {ATTR_NAME_EXINFO_POWER_ON_HOURS, "8760"},
      {ATTR_NAME_EXINFO_SSD_UTILIZATION, "10.000000"},
      {ATTR_NAME_EXINFO_LOG_FULL, ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
      {ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE},
      // A count beyond 2^31 stays a count.
      {ATTR_NAME_EXINFO_POWER_CYCLES, "2147483649"},
      {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "3285"},
      {ATTR_NAME_EXINFO_HAS_56DAY_WARNING, ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
      {ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE}}},
    {"SataSsdNearlyWornOut",
     "hba1.e1.bay2",
     {{ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 b6 "},
      {ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
      {ATTR_NAME_EXINFO_POWER_ON_HOURS, "20000"},
      {ATTR_NAME_EXINFO_SSD_UTILIZATION, "99.000000"},
      {ATTR_NAME_EXINFO_LOG_FULL, ATTR_VALUE_EXINFO_LOG_FULL_TRUE},
      {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "8"},
      {ATTR_NAME_EXINFO_HAS_56DAY_WARNING, ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE},
      {ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT}}},
    {"SasHardDisk", "hba1.e1.bay3", {}},
    // The trip leaves out the days and warnings.
    {"SasSsdAtItsEnduranceLimit",
     "hba1.e1.bay4",
     {{ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 2f 36 "},
      {ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
      {ATTR_NAME_EXINFO_POWER_ON_HOURS, "5000"},
      {ATTR_NAME_EXINFO_SSD_UTILIZATION, "90.000000"},
      {ATTR_NAME_EXINFO_LOG_FULL, ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
      {ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE},
      {ATTR_NAME_EXINFO_POWER_CYCLES, "40"}}},
    // Nothing used yet: the ATA path publishes no days and no warnings.
    {"NewSataSsd",
     "hba1.e1.bay5",
     {{ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 04 b6 "},
      {ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
      {ATTR_NAME_EXINFO_POWER_ON_HOURS, "2000"},
      {ATTR_NAME_EXINFO_SSD_UTILIZATION, "0.000000"},
      {ATTR_NAME_EXINFO_LOG_FULL, ATTR_VALUE_EXINFO_LOG_FULL_FALSE}}},
};

// Runs the health test once per DriveCase, named by the case's name field.
class DriveLogs : public DriveHealth, public ::testing::WithParamInterface<DriveCase>
{
};

TEST_P(DriveLogs, PublishTheirHealthOnTheDrive)
{
    // A full re-enumeration is what reads the logs. Before it, the drives carry none of the health
    // attributes.
    reenumerate();
    const shared_ptr<Device> device = drive(GetParam().device);
    ASSERT_TRUE(device);
    EXPECT_EQ(healthOf(device), GetParam().health);
    // A drive with no health attributes, the hard disk, must list the extended-info read as not
    // applicable with no comment appended. Every other drive must offer it.
    EXPECT_EQ(unavailableReason(device, OPERATION_READ_EXTENDED_INFO),
              GetParam().health.empty() ? ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE : "<available>");
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveLogs, ::testing::ValuesIn(DriveCases),
                         [](const ::testing::TestParamInfo<DriveCase>& info)
                         { return std::string(info.param.name); });

TEST_F(DriveHealth, NvmeHealthLogGivesStatusWarningsTemperatureAndWear)
{
    // Calls Reenumerate directly, not reenumerate(), to keep the per-operation results for the
    // resultOf lookup below.
    const Common::list<Core::OperationReturn> results = m_root->Reenumerate(Device::ReenumeratePredicate());
    const shared_ptr<Device> device = nvmeDrive();
    ASSERT_TRUE(device);
    // NVMe utilization is a whole number: 300 hundredths gives "3". The days follow from 97%
    // remaining at 3% per 1000 hours: 97 / 3 × 1000 ≈ 32333 hours, which is 1347 days. The
    // critical warning 16 in the topology sets only the volatile-memory-backup flag.
    EXPECT_EQ(
        healthOf(device),
        (Attributes{
            {ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_TRUE},
            {ATTR_NAME_EXINFO_POWER_ON_HOURS, "1000"},
            {ATTR_NAME_EXINFO_SSD_UTILIZATION, "3"},
            {ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE},
            {ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT, "1347"},
            {ATTR_NAME_EXINFO_HAS_56DAY_WARNING, ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE},
            {ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
            {ATTR_NAME_CURRENT_TEMPERATURE, "37"},
            {ATTR_NAME_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD,
             ATTR_VALUE_WARNING_AVAILABLE_SPARE_SPACE_BELOW_THRESHOLD_FALSE},
            {ATTR_NAME_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD,
             ATTR_VALUE_WARNING_TEMPERATURE_EXCEEDED_CRITICAL_THRESHOLD_FALSE},
            {ATTR_NAME_WARNING_DEVICE_RELIABILITY_DEGRADED,
             ATTR_VALUE_WARNING_DEVICE_RELIABILITY_DEGRADED_FALSE},
            {ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE, ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE},
            {ATTR_NAME_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED,
             ATTR_VALUE_WARNING_VOLATILE_MEMORY_BACKUP_DEVICE_FAILED_TRUE},
        }));
    // The same critical warning also turns the drive's status into predictive failure.
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
    EXPECT_EQ(device->getAttributeString(ATTR_NAME_MEDIA_TYPE), ATTR_VALUE_MEDIA_TYPE_SSD);
    // The result is matched by operation name and the drive's unique id. It must exist and
    // succeed, so the warning does not fail the run.
    const Core::OperationReturn* result =
        DiscoveryTest::resultOf(results, OPERATION_READ_EXTENDED_INFO, device->GetUniqueId());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isSuccess());
}

// One re-enumeration reads the drives' health and the controller's ports.
TEST_F(DriveHealth, OneReenumerationReadsDriveHealthAndPorts)
{
    // A single Reenumerate must cover both the drive health reads and the port reads checked
    // below.
    const Common::list<Core::OperationReturn> results = m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_EQ(drive("hba1.e1.bay1")->getAttributeString(ATTR_NAME_EXINFO_SUPPORTED),
              ATTR_VALUE_EXINFO_SUPPORTED_TRUE);
    EXPECT_EQ(nvmeDrive()->getAttributeString(ATTR_NAME_EXINFO_SUPPORTED), ATTR_VALUE_EXINFO_SUPPORTED_TRUE);
    // The RAID controller's two ports, 1I and 1E.
    const auto ports = devicesOfType(ATTR_VALUE_TYPE_PORT);
    ASSERT_EQ(ports.size(), 2u);
    for (const shared_ptr<Device>& port : ports)
    {
        const Core::OperationReturn* result =
            DiscoveryTest::resultOf(results, OPERATION_READ_PORT_INFO, port->GetUniqueId());
        ASSERT_NE(result, nullptr) << port->GetUniqueId();
        EXPECT_TRUE(result->isSuccess()) << port->GetUniqueId();
        // Only 1I has a rate limit in the topology, and its 10 shows as the 6 Gb limit. The
        // unlimited 1E shows the limit as disabled.
        EXPECT_EQ(port->getAttributeString(ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT),
                  port->attributeEquals(ATTR_NAME_PORT_NAME, "1I")
                      ? ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_6GB
                      : ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE);
        // Both ports show the controller's own SAS address, formatted in hex by the simulator
        // helper.
        EXPECT_EQ(port->getAttributeString(ATTR_NAME_SAS_ADDRESS),
                  Sim::addressToHex(m_machine.adapter("raid1").sasAddress));
    }
}

// Reliability degraded with all endurance used trips the wear-out flag and
// leaves out the days and warnings; either alone does not.
TEST_F(DriveHealth, NvmeWearOutTripNeedsDegradedReliabilityAndFullUse)
{
    // One critical-warning byte and endurance-used value, in hundredths of a percent, with the
    // expected trip text and days text; "<absent>" means the attribute must not be there.
    struct Case
    {
        std::uint8_t warning;
        std::uint16_t used;
        const char* trip;
        const char* days;
    };
    const Case cases[] = {
        {0x04, 10000, ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE, "<absent>"},
        {0x04, 9900, ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE, "0"},
        {0x00, 10000, ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE, "0"},
    };
    // Each case overwrites both fields and reenumerates again, so no state from the previous case
    // carries over.
    for (const Case& c : cases)
    {
        m_machine.adapter("nvme1").health.criticalWarning = c.warning;
        m_machine.adapter("nvme1").health.enduranceUsed = c.used;
        reenumerate();
        const shared_ptr<Device> device = nvmeDrive();
        ASSERT_TRUE(device);
        EXPECT_EQ(DiscoveryTest::attributeText(device, ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT), c.trip)
            << int(c.warning) << " " << c.used;
        EXPECT_EQ(DiscoveryTest::attributeText(device, ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT),
                  c.days)
            << int(c.warning) << " " << c.used;
    }
}

// A temperature is published only above 0 degrees Celsius: a drive that
// reports none (0 K) or a reading below freezing publishes no temperature,
// never a wrapped one.
class NvmeTemperature : public DriveHealth, public ::testing::WithParamInterface<std::pair<int, const char*>>
{
};

TEST_P(NvmeTemperature, IsPublishedOnlyAboveZeroCelsius)
{
    // The parameter is cast to the simulator's 16-bit signed temperature field. -273 °C stands for
    // the 0 K reading named in the comment above the class.
    m_machine.adapter("nvme1").health.temperature = static_cast<std::int16_t>(GetParam().first);
    reenumerate();
    const shared_ptr<Device> device = nvmeDrive();
    ASSERT_TRUE(device);
    EXPECT_EQ(DiscoveryTest::attributeText(device, ATTR_NAME_CURRENT_TEMPERATURE), GetParam().second);
}

// The five cases cover absolute zero, below freezing, exactly 0 (absent), and the smallest and
// typical published values.
INSTANTIATE_TEST_SUITE_P(Kelvin, NvmeTemperature,
                         ::testing::Values(std::pair<int, const char*>{-273, "<absent>"},
                                           std::pair<int, const char*>{-10, "<absent>"},
                                           std::pair<int, const char*>{0, "<absent>"},
                                           std::pair<int, const char*>{1, "1"},
                                           std::pair<int, const char*>{37, "37"}),
                         [](const ::testing::TestParamInfo<std::pair<int, const char*>>& info)
                         {
                             const int t = info.param.first;
                             // Builds the test name without a minus sign, which is not allowed in
                             // a gtest name: -10 becomes Minus10Celsius and 0 becomes
                             // Plus0Celsius.
                             return (t < 0 ? "Minus" : "Plus") + std::to_string(t < 0 ? -t : t) + "Celsius";
                         });

// A health log that cannot be read: not supported, and the translated log
// pages of the drive's disk (which does not know LOG SENSE) add nothing.
TEST_F(DriveHealth, FailedNvmeHealthLogIsNotSupportedAndTheRunSucceeds)
{
    // Every request of opcode 0x02 to the NVMe device now fails as a transport failure, so the
    // health log is never read.
    fail("nvme1", Sim::RequestKind::Nvme, 0x02);
    const Common::list<Core::OperationReturn> results = m_root->Reenumerate(Device::ReenumeratePredicate());
    const shared_ptr<Device> device = nvmeDrive();
    ASSERT_TRUE(device);
    // Unlike a failed page list, this failure still publishes SUPPORTED as false. The read's
    // result is still a success.
    EXPECT_EQ(healthOf(device),
              (Attributes{{ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_FALSE}}));
    const Core::OperationReturn* result =
        DiscoveryTest::resultOf(results, OPERATION_READ_EXTENDED_INFO, device->GetUniqueId());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isSuccess());
}

TEST_F(DriveHealth, FailedPageListPublishesNothing)
{
    // Opcode 0x4D requests to bay 1 fail. When the supported-page list cannot be read, not even
    // SUPPORTED is published.
    fail("hba1.e1.bay1", Sim::RequestKind::Scsi, 0x4D);
    reenumerate();
    const shared_ptr<Device> device = drive("hba1.e1.bay1");
    ASSERT_TRUE(device);
    EXPECT_EQ(healthOf(device), Attributes());
}

// The wear-levelling page and parameter 0 of the exceptions page refused:
// not supported, no hours, use, trip or warnings; the power cycles are
// still read.
TEST_F(DriveHealth, FailedWearPageLeavesItsAttributesOut)
{
    // The handler table comes from the simulated machine, so the override below applies to every
    // drive in it.
    Sim::HandlerTable& handlers = machine().handlers();
    // The current handler for opcode 0x4D is copied before it is replaced, so the replacement can
    // pass every request it does not refuse on to the original behaviour.
    const Sim::CdbHandler logSense = handlers.cdb(Sim::DeviceKind::Drive, 0x4D);
    handlers.addCdb(Sim::DeviceKind::Drive, 0x4D,
                    [logSense](const Sim::CdbCall& call)
                    {
                        // The low six bits of CDB byte 2 select the page. Page 0x36 is always
                        // refused, and page 0x2F only when CDB byte 6, the low byte of the
                        // parameter pointer, is 0.
                        const bool wear = (call.cdb[2] & 0x3F) == 0x36;
                        const bool first = (call.cdb[2] & 0x3F) == 0x2F && call.cdb[6] == 0;
                        return wear || first ? Sim::CdbResult::invalidField() : logSense(call);
                    });
    reenumerate();
    const shared_ptr<Device> device = drive("hba1.e1.bay1");
    ASSERT_TRUE(device);
    // The page list itself still reads, and the power cycles come from a request the filter lets
    // through. SUPPORTED becomes false, and hours, utilization, trip and warnings are left out.
    EXPECT_EQ(healthOf(device), (Attributes{{ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST, "00 2f 36 "},
                                            {ATTR_NAME_EXINFO_SUPPORTED, ATTR_VALUE_EXINFO_SUPPORTED_FALSE},
                                            {ATTR_NAME_EXINFO_POWER_CYCLES, "2147483649"}}));
}

// Remaining days and the two warnings from the endurance used and the hours.
struct WarningCase
{
    // Percent of endurance used, taken as-is, so values above 100 are possible.
    const char* name;
    double used;
    double hours;
    Attributes published;
};

void PrintTo(const WarningCase& c, std::ostream* out)
{
    *out << c.name;
}

// Builds the expected attributes. A null days argument leaves the days key out, for the cases
// where the days are not published.
Attributes warnings(const char* days, const char* fiftySix, const char* utilization)
{
    Attributes result{{ATTR_NAME_EXINFO_HAS_56DAY_WARNING, fiftySix},
                      {ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, utilization}};
    if (days != nullptr)
    {
        result[ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT] = days;
    }
    return result;
}

// 95% in 100000 hours leaves 5 / 95 × 100000 ≈ 5263 hours, which is 219 days: outside 56 days but
// at the 5% warning. 104.5 is treated as 100, giving 0 days. When nothing is used or no hours have
// passed, no days are published. 1% in 1.8e19 hours overflows 32 bits and shows 4294967295.
const WarningCase WarningCases[] = {
    {"TenPercentInAYear", 10, 8760,
     warnings("3285", ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE,
              ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE)},
    {"NinetyNinePercent", 99, 20000,
     warnings("8", ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
              ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT)},
    {"NinetyFivePercent", 95, 100000,
     warnings("219", ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE,
              ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT)},
    {"AboveAHundredCountsAsAHundred", 104.5, 1000,
     warnings("0", ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
              ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT)},
    {"NothingUsed", 0, 1000,
     warnings(nullptr, ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE,
              ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE)},
    {"NoHours", 50, 0,
     warnings(nullptr, ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE,
              ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE)},
    // More days than 32 bits hold show the most they hold.
    {"DaysBeyondThirtyTwoBits", 1, 1.8e19,
     warnings("4294967295", ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE,
              ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE)},
};

class UtilizationWarnings : public ::testing::TestWithParam<WarningCase>
{
};

TEST_P(UtilizationWarnings, FollowTheUseSoFar)
{
    // A standalone drive is used, with no machine and no discovery, so only what
    // publishUtilizationWarnings sets can appear.
    const shared_ptr<Device> device(new Schema::PhysicalDrive(std::string(), 0, 5));
    Operations::ReadExtendedInfo::publishUtilizationWarnings(*device, GetParam().used, GetParam().hours);
    EXPECT_EQ(healthOf(device), GetParam().published);
}

INSTANTIATE_TEST_SUITE_P(Wear, UtilizationWarnings, ::testing::ValuesIn(WarningCases),
                         [](const ::testing::TestParamInfo<WarningCase>& info)
                         { return std::string(info.param.name); });

TEST(PageListText, ListsEachCodeInAscendingOrderWithATrailingBlank)
{
    // Sets bit code % 8 of byte code / 8. For example, 0x2F sets bit 7 of byte 5, and 0xFF sets
    // bit 7 of byte 31.
    std::array<std::uint8_t, 64> map{};
    for (unsigned code : {0x2Fu, 0x00u, 0x0Du, 0xFFu})
    {
        map[code / 8] = static_cast<std::uint8_t>(map[code / 8] | 1u << (code % 8));
    }
    // Each set bit prints as two lowercase hex digits and a blank, in ascending code order,
    // whatever order the bits were set in.
    EXPECT_EQ(Operations::ReadExtendedInfo::pageListText(map), "00 0d 2f ff ");
    // A 32-byte map is accepted as well as the 64-byte one. With no bits set, it gives an empty
    // text.
    EXPECT_EQ(Operations::ReadExtendedInfo::pageListText(std::array<std::uint8_t, 32>{}), "");
}

} // namespace
