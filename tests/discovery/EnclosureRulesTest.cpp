// The rules of the enclosure and SEP discoveries that read single fields:
// health from the alarm record, the port and path list from the cabling
// fields, and where the two discoveries may run.
#include "schema/SchemaTestSupport.h"

#include "commands/PhysicalDriveLayouts.h"
#include "commands/SubsystemBusEnclosureLayouts.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/discover/DiscoverSEPFilter.h"
#include "operations/discover/DiscoverStorageEnclosureFilter.h"
#include "operations/discover/EnclosureHealth.h"
#include "operations/discover/MultiPathFields.h"
#include "schema/StorageEnclosure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Operations::EnclosureHealth;

struct AlarmCase
{
    // Used as the test-name suffix. The instantiation's name generator returns it unchanged, so it
    // must be a unique, valid gtest name.
    const char* name;
    std::uint8_t alarms;
    std::uint8_t temperature;
    // This byte decides which alarm fields count. In the NothingValid row, with valid at 0x00,
    // even alarm and temperature bytes of 0xFF leave the fan and temperature texts empty and the
    // status OK.
    std::uint8_t valid;
    const char* fan;
    const char* powerSupply;
    const char* temperatureText;
    const char* status;
};

// Lets gtest print a failing parameter by its name instead of dumping the raw bytes of the struct.
void PrintTo(const AlarmCase& c, std::ostream* os)
{
    *os << c.name;
}

class AlarmRecord : public ::testing::TestWithParam<AlarmCase>
{
};

TEST_P(AlarmRecord, GivesTheHealthTexts)
{
    const AlarmCase& c = GetParam();
    // fromAlarms is given only the three bytes, so each expected text depends on them alone.
    const EnclosureHealth health = EnclosureHealth::fromAlarms(c.alarms, c.temperature, c.valid);
    EXPECT_EQ(health.fan, c.fan);
    EXPECT_EQ(health.powerSupply, c.powerSupply);
    EXPECT_EQ(health.temperature, c.temperatureText);
    EXPECT_EQ(health.status, c.status);
}

// The case names state the precedences these rows pin down. For example, alarms 0x11 with valid
// 0x01 must give a degraded fan rather than a failure, and temperature 0x03 must give a warning
// rather than a critical condition. In these rows the overall status follows the worst part: a fan
// failure with a temperature warning is critical, and lost power redundancy alone is degraded.
INSTANTIATE_TEST_SUITE_P(
    Enclosure, AlarmRecord,
    ::testing::Values(
        AlarmCase{"NothingValid", 0xFF, 0xFF, 0x00, "", ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT, "",
                  ATTR_VALUE_STATUS_OK},
        AlarmCase{"AllGood", 0x00, 0x00, 0x0B, ATTR_VALUE_FAN_STATUS_OK,
                  ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT, ATTR_VALUE_TEMPERATURE_STATUS_OK,
                  ATTR_VALUE_STATUS_OK},
        AlarmCase{"FanDegradedWinsOverFailure", 0x11, 0x00, 0x01, ATTR_VALUE_FAN_STATUS_DEGRADED,
                  ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT, "", ATTR_VALUE_STATUS_DEGRADED},
        AlarmCase{"FanFailureWithTemperatureWarningIsCritical", 0x01, 0x01, 0x03,
                  ATTR_VALUE_FAN_STATUS_FAILURE, ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT,
                  ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION, ATTR_VALUE_STATUS_CRITICAL},
        AlarmCase{"PowerRedundancyLost", 0x08, 0x00, 0x08, "",
                  ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED, "", ATTR_VALUE_STATUS_DEGRADED},
        AlarmCase{"TemperatureWarningWinsOverCritical", 0x00, 0x03, 0x02, "",
                  ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT,
                  ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION, ATTR_VALUE_STATUS_DEGRADED},
        AlarmCase{"TemperatureCritical", 0x00, 0x02, 0x02, "", ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT,
                  ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION, ATTR_VALUE_STATUS_CRITICAL}),
    [](const ::testing::TestParamInfo<AlarmCase>& info) { return std::string(info.param.name); });

// Bus parameters with the cabling fields of the case.
std::unique_ptr<SENSE_BUS_PARAMETERS> busParameters(std::uint8_t present, std::uint8_t failed,
                                                    std::uint8_t active)
{
    // The reply is zeroed first, so every field a case does not set reads as zero. This includes
    // dwFixedStructureLength and the connector maps that the path cases overwrite afterwards.
    auto reply = std::make_unique<SENSE_BUS_PARAMETERS>();
    std::memset(reply.get(), 0, sizeof(SENSE_BUS_PARAMETERS));
    // Bit n of the present and failure maps covers path n. The FailedPathIsListed row (present
    // 0x01, failed 0x02) expects path 1 to be listed as failed, so a path set only in the failure
    // map still appears.
    reply->bRedundantPathPresentMap = present;
    reply->bRedundantPathFailureMap = failed;
    reply->bActivePathNumber = active;
    // Two characters with no terminator. In short-name rows, portText returns exactly "1E".
    std::memcpy(reply->sPhysicalPort, "1E", 2);
    // Two characters per path: path 0 is "1E", path 1 is "2E", path 2 is "3E".
    std::memcpy(reply->bMultiPathPort, "1E2E3E", 6);
    // Three 8-byte slots, one per path: "Port 1E", "Port 2E" and a blank slot holding one space.
    // The BlankLongNameFallsBackToThePort row reads the third slot.
    std::memcpy(reply->bLongConnectorName, "Port 1E\0Port 2E\0 \0\0\0\0\0\0\0", 24);
    // Distinct boxes 1, 4 and 7 for paths 0 to 2 let each described path be told apart by its box.
    reply->bMultiPathBox1 = 1;
    reply->bMultiPathBox2 = 4;
    reply->bMultiPathBox3 = 7;
    return reply;
}

// Each path as "port box status active".
std::vector<std::string> describe(const Common::list<Core::AttributeValue>& paths)
{
    std::vector<std::string> result;
    for (const Core::AttributeValue& path : paths)
    {
        Core::AttributeMap map = path.any().get<Core::AttributeMap>();
        // A path prints "failed" only when its status equals the path-failure value; any other
        // status prints "ok".
        const bool failed = map[ATTR_NAME_MULTI_DOMAIN_STATUS] == ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE;
        const bool active = map[ATTR_NAME_IS_PATH_ACTIVE] == ATTR_VALUE_IS_PATH_ACTIVE_TRUE;
        // For example, port "2E", box 4, not failed and active gives "2E 4 ok active". An inactive
        // path gets no trailing word.
        result.push_back(map[ATTR_NAME_PORT].toString() + " " + map[ATTR_NAME_BOX].toString() +
                         (failed ? " failed" : " ok") + (active ? " active" : ""));
    }
    return result;
}

struct PathCase
{
    const char* name;
    std::uint8_t present;
    std::uint8_t failed;
    std::uint8_t active;
    // Decides whether the connector maps are read. The rows show 1536 makes them count, while 1275
    // leaves them ignored with the same map values.
    std::uint32_t fixedLength;
    std::uint8_t activeConnectors;
    std::uint8_t connectors;
    bool longNames;
    // The expected list in order: the listed rows put active paths before the others.
    std::vector<std::string> paths;
    std::string port;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class CablingFields : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(CablingFields, GiveThePathListActivePathsFirstAndThePort)
{
    const PathCase& c = GetParam();
    auto reply = busParameters(c.present, c.failed, c.active);
    // These fields are set after busParameters, so each row varies them on an otherwise identical
    // reply.
    reply->dwFixedStructureLength = c.fixedLength;
    reply->bActiveConnectorMap = c.activeConnectors;
    reply->bConnectorMap = c.connectors;
    EXPECT_EQ(describe(Operations::enclosurePathList(*reply, c.longNames)), c.paths);
    // The port text comes from a separate MultiPathFields over the same reply. It must agree with
    // the path list's view of the active path.
    EXPECT_EQ(Operations::MultiPathFields(*reply).portText(c.longNames), c.port);
}

// SecondPathActive (present 0x03, active 1) lists path 1, "2E" box 4, ahead of path 0. With active
// 9, no path is marked active and both keep their order. With long names, a blank active slot
// gives an empty port in the list, yet portText falls back to the physical port "1E".
INSTANTIATE_TEST_SUITE_P(
    Enclosure, CablingFields,
    ::testing::Values(
        PathCase{"SecondPathActive", 0x03, 0x00, 1, 482, 0, 0, false, {"2E 4 ok active", "1E 1 ok"}, "1E"},
        PathCase{
            "FailedPathIsListed", 0x01, 0x02, 0, 482, 0, 0, false, {"1E 1 ok active", "2E 4 failed"}, "1E"},
        PathCase{"ActivePathBeyondTheEntries", 0x03, 0x00, 9, 482, 0, 0, false, {"1E 1 ok", "2E 4 ok"}, "1E"},
        PathCase{"ConnectorMapsCountWhenTheReplyHoldsThem",
                 0x01,
                 0x00,
                 0,
                 1536,
                 0x04,
                 0x04,
                 false,
                 {"1E 1 ok active", "3E 7 ok active"},
                 "1E"},
        PathCase{"ConnectorMapsIgnoredInAShortReply",
                 0x01,
                 0x00,
                 0,
                 1275,
                 0x04,
                 0x04,
                 false,
                 {"1E 1 ok active"},
                 "1E"},
        PathCase{
            "LongNames", 0x03, 0x00, 1, 482, 0, 0, true, {"Port 2E 4 ok active", "Port 1E 1 ok"}, "Port 2E"},
        PathCase{"BlankLongNameFallsBackToThePort", 0x04, 0x00, 2, 482, 0, 0, true, {" 7 ok active"}, "1E"},
        PathCase{"LongNameOfAnActivePathBeyondTheEntries",
                 0x01,
                 0x00,
                 8,
                 482,
                 0,
                 0,
                 true,
                 {"Port 1E 1 ok"},
                 "1E"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(SepCablingFields, ActivePathEntriesComeFromTheIdentifyReply)
{
    auto reply = std::make_unique<PHYSICAL_DRIVE_STATUS>();
    std::memset(reply.get(), 0, sizeof(PHYSICAL_DRIVE_STATUS));
    // A value unlike any path port, so the test can tell the physical port apart from the path
    // entries.
    std::memcpy(reply->sPhysicalPort, "??", 2);
    std::memcpy(reply->bMultiPathPort, "1E2E", 4);
    // Only path 1 gets a box. It matches bActivePathNumber below, so activePath is expected to be
    // 1.
    reply->bMultiPathBox[1] = 3;
    reply->bActivePathNumber = 1;
    reply->bRedundantPathPresentMap = 0x03;
    const Operations::MultiPathFields fields(*reply);
    // With long names requested, this reply still yields its raw physical port.
    EXPECT_EQ(fields.portText(true), "??");
    EXPECT_EQ(fields.pathPort(fields.activePath), "2E");
    EXPECT_EQ(fields.pathBox(fields.activePath), 3);
    // Path index 8 lies past the entries and is expected to give an empty port.
    EXPECT_EQ(fields.pathPort(8), "");
}

// Where the two discoveries may run.
struct FilterCase
{
    const char* name;
    bool sepDiscovery;
    // The device offered the discovery; the keep list holds its tree.
    Common::shared_ptr<Core::Device> (*build)(std::vector<Common::shared_ptr<Core::Device>>& keep);
    // An empty reason means the filter must allow; the test checks both the verdict and the reason
    // text.
    const char* reason; // empty: allowed
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

using DevicePtr = Common::shared_ptr<Core::Device>;
using Keep = std::vector<DevicePtr>;

// A fresh root with one controller whose status is OK. The offline-activation status is set only
// when the caller passes one.
DevicePtr healthyController(Keep& keep, const char* ofaStatus = nullptr)
{
    DevicePtr root = SchemaTest::root();
    keep.push_back(root);
    DevicePtr controller = SchemaTest::attach(root, SchemaTest::controller());
    controller->setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
    if (ofaStatus != nullptr)
    {
        controller->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, ofaStatus));
    }
    return controller;
}

// A host bus adapter under its own root, carrying the given adapter type and no status attribute.
DevicePtr adapter(Keep& keep, const char* type)
{
    DevicePtr root = SchemaTest::root();
    keep.push_back(root);
    DevicePtr hba = SchemaTest::attach(
        root, SchemaTest::make<Schema::HostBusAdapter>(SchemaTest::devicePath("PCI\\HBA", 0, "")));
    hba->setAttribute(Core::Attribute(ATTR_NAME_ADAPTER_TYPE, type));
    return hba;
}

// The box index is set only on request. Rows with and without it show which SEP discoveries depend
// on it.
DevicePtr enclosureBelow(const DevicePtr& parent, bool boxIndex)
{
    DevicePtr enclosure =
        SchemaTest::attach(parent, SchemaTest::make<Schema::StorageEnclosure>(1, "SN", "SN10"));
    if (boxIndex)
    {
        enclosure->setAttribute(Core::Attribute(ATTR_NAME_BOX_INDEX, "1"));
    }
    return enclosure;
}

class DiscoveryFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(DiscoveryFilter, AllowsOrRefusesWithItsReason)
{
    const FilterCase& c = GetParam();
    Keep keep;
    // keep is declared before device, so the tree's root stays owned until the verdict has been
    // read.
    const DevicePtr device = c.build(keep);
    const Core::FilterReturn verdict = c.sepDiscovery
                                           ? Operations::DiscoverSEPFilter().apply(device)
                                           : Operations::DiscoverStorageEnclosureFilter().apply(device);
    // isAllowed must match an empty expected reason, so an allowing filter may not report any
    // reason.
    EXPECT_EQ(verdict.isAllowed(), std::string(c.reason).empty());
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON), c.reason);
}

// Enclosure discovery runs on an OK controller, even with activation pending, and on a CSMI
// adapter. It is refused on a controller that is not OK, an NVMe adapter or an enclosure. SEP
// discovery runs on a controller, an enclosure with a box index, or an adapter's enclosure without
// one. It is refused on a bare adapter or a controller's enclosure lacking a box index.
INSTANTIATE_TEST_SUITE_P(
    Discovery, DiscoveryFilter,
    ::testing::Values(
        FilterCase{"EnclosuresOfAHealthyController", false, [](Keep& k) { return healthyController(k); }, ""},
        FilterCase{"EnclosuresOfAControllerNotOk", false,
                   [](Keep& k)
                   {
                       // Starts from the healthy controller and overwrites its status, so the
                       // not-OK status is the only difference from the first row.
                       DevicePtr controller = healthyController(k);
                       controller->setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK));
                       return controller;
                   },
                   ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK},
        FilterCase{"EnclosuresWhileActivationOnlyWaitsToBeInitiated", false,
                   [](Keep& k) { return healthyController(k, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING); }, ""},
        FilterCase{"EnclosuresOfACsmiAdapter", false,
                   [](Keep& k) { return adapter(k, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA); }, ""},
        FilterCase{"EnclosuresOfAnNvmeAdapter", false,
                   [](Keep& k) { return adapter(k, ATTR_VALUE_ADAPTER_TYPE_NVME); },
                   ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        FilterCase{"EnclosuresOfAnEnclosure", false,
                   [](Keep& k) { return enclosureBelow(healthyController(k), true); },
                   ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        FilterCase{"SepsOfAController", true, [](Keep& k) { return healthyController(k); }, ""},
        FilterCase{"SepsWhileActivationWaitsToBeInitiated", true,
                   [](Keep& k) {
                       // The same pending activation status that enclosure discovery tolerates
                       // refuses SEP discovery of an enclosure below that controller, with the
                       // offline-activation-active reason.
                       return enclosureBelow(healthyController(k, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING),
                                             true);
                   },
                   ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
        FilterCase{"SepsOfAnEnclosureWithItsBoxIndex", true,
                   [](Keep& k) { return enclosureBelow(healthyController(k), true); }, ""},
        FilterCase{"SepsOfAnEnclosureWithoutBoxIndex", true,
                   [](Keep& k) { return enclosureBelow(healthyController(k), false); },
                   ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
        FilterCase{
            "SepsOfAnAdapterEnclosure", true,
            [](Keep& k) { return enclosureBelow(adapter(k, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA), false); }, ""},
        FilterCase{"SepsOfAnAdapter", true,
                   [](Keep& k) { return adapter(k, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA); },
                   ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

} // namespace
