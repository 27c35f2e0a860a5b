// Enclosures and SEPs of machines cabled in the other ways the discoveries
// meet: single domain, SEPs of no box, backplane microcontrollers, older
// enclosure models, alarms, long connector names, colliding enclosure keys,
// CSMI cascades, and SEPs whose identify fails.
#include "EnclosureDiscovery.h"

#include "catalogue/ControllerCatalogue.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Topology.h"
#include "schema/StorageEnclosure.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;

std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    return DiscoveryTest::attributeText(device, name);
}

using DiscoveryTest::resultOf;

// One RAID controller, able to reach a box over several paths though every
// enclosure here is cabled to one port: a backplane with its microcontroller and an enclosure
// with an "IE " product id on an internal port, an enclosure of an older
// model and one of a family read with two commands on an external port, and
// a SEP cabled to that port outside any enclosure.
constexpr const char* SingleDomain = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController", "controller": {"dualDomain": true},
    "ports": [{"name": "1I", "phys": 4, "connectorName": "CN0"},
              {"name": "2E", "phys": 4, "connectorName": "CN1-EXT"}],
    "enclosures": [
      {"id": "raid1.bp", "product": "DI-08 BACKPLANE", "bays": 8, "ports": ["1I"],
       "sep": {"product": "DI-08 BACKPLANE", "revision": "0.90"},
       "backplane": {"application": 12, "bootloader": 3, "inBootloader": true, "product": "BP-PIC-8"},
       "health": {"fan": "degraded", "powerSupply": "notReported", "temperature": "notReported"},
       "drives": [{"bay": 1}]},
      {"id": "raid1.old", "product": "DO-1", "bays": 12, "ports": ["2E"],
       "sep": {"product": "DO-1 SEP", "revision": "0.50"},
       "health": {"fan": "failed", "temperature": "degraded"}},
      {"id": "raid1.big", "product": "DE-60", "bays": 12, "ports": ["2E"],
       "sep": {"product": "DE-60 SEP A", "revision": "3.02"}},
      {"id": "raid1.ie", "product": "IE 8 BAY", "bays": 8, "ports": ["1I"]}
    ],
    "devices": [{"id": "raid1.lone", "kind": "sep", "port": "2E", "phy": 3,
                 "product": "DX-02 EXPANDER", "revision": "1.00"}]
  }]
})";

class SingleDomainMachine : public EnclosureDiscoveryTest
{
protected:
    SingleDomainMachine() : EnclosureDiscoveryTest(SingleDomain) {}

    std::string enclosureId(const std::string& enclosure) const
    {
        const auto* model = m_machine.machine().enclosure(enclosure);
        return controllerId("raid1") + ",SE:" + model->serial + std::to_string(model->boxIndex) + "0";
    }
    shared_ptr<Device> enclosure(const std::string& id) const { return deviceWithId(enclosureId(id)); }
    shared_ptr<Device> sep(const std::string& id) const { return deviceWithId(sepId("raid1", id)); }
    std::uint16_t number(const std::string& id) const { return m_machine.target(id).deviceIndex; }

    // Identify Physical Drive of these device numbers fails from now on.
    void failIdentifyOf(std::set<std::uint16_t> numbers)
    {
        namespace Sim = Platform::Sim;
        auto& handlers = m_machine.machine().handlers();
        const auto identify =
            handlers.bmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyPhysicalDrive);
        handlers.addBmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyPhysicalDrive,
                         [identify, numbers](const Sim::BmicCall& call)
                         {
                             if (numbers.count(Sim::Bmic::driveNumber(call.index, call.extension)) != 0)
                             {
                                 return Sim::CdbResult::checkCondition(0x04, 0x44, 0x00);
                             }
                             return identify(call);
                         });
    }
};

TEST_F(SingleDomainMachine, BackplaneMicrocontrollerAndAlarmsArePublished)
{
    reenumerate();
    const shared_ptr<Device> backplane = enclosure("raid1.bp");
    ASSERT_TRUE(backplane);
    EXPECT_EQ(attribute(backplane, ATTR_NAME_LOCATION), ATTR_VALUE_LOCATION_INTERNAL);
    EXPECT_EQ(attribute(backplane, ATTR_NAME_BACKPLANE_PIC_PRESENT), ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE);
    EXPECT_EQ(attribute(backplane, ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION), "12");
    EXPECT_EQ(attribute(backplane, ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION), "3");
    EXPECT_EQ(attribute(backplane, ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER),
              ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE);
    EXPECT_EQ(attribute(backplane, ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME), "BP-PIC-8");
    EXPECT_EQ(attribute(backplane, ATTR_NAME_FAN_STATUS), ATTR_VALUE_FAN_STATUS_DEGRADED);
    EXPECT_EQ(attribute(backplane, ATTR_NAME_POWER_SUPPLY_STATUS),
              ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT);
    EXPECT_EQ(attribute(backplane, ATTR_NAME_TEMPERATURE_STATUS), "<absent>");
    EXPECT_EQ(attribute(backplane, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_DEGRADED);
    EXPECT_EQ(attribute(backplane, ATTR_NAME_MARKETING_NAME), "Simulated Internal Backplane");

    const shared_ptr<Device> old = enclosure("raid1.old");
    EXPECT_EQ(attribute(old, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_CRITICAL);
    EXPECT_EQ(attribute(old, ATTR_NAME_TEMPERATURE_STATUS), ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION);
    EXPECT_EQ(attribute(old, ATTR_NAME_MARKETING_NAME), "Storage Enclosure");
    // Single domain: one path, no failure, so no multi-domain status.
    EXPECT_EQ(attribute(old, ATTR_NAME_MULTI_DOMAIN_STATUS), ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
}

// The backplane's microcontroller is listed without a device number, so its
// enclosure walks every SEP and keeps those of its own box; the SEP outside
// any box is the controller's own.
TEST_F(SingleDomainMachine, EachSepIsPublishedOnceUnderItsEnclosureOrTheController)
{
    reenumerate();
    for (const char* id : {"raid1.bp.sepA", "raid1.old.sepA", "raid1.big.sepA", "raid1.lone"})
    {
        SCOPED_TRACE(id);
        ASSERT_TRUE(sep(id));
        EXPECT_EQ(attribute(sep(id), ATTR_NAME_DEVICE_NUMBER), std::to_string(number(id)));
    }
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_SEP).size(), 5u);
    EXPECT_EQ(sep("raid1.bp.sepA")->GetParent(), enclosure("raid1.bp"));
    EXPECT_EQ(sep("raid1.old.sepA")->GetParent(), enclosure("raid1.old"));
    EXPECT_EQ(sep("raid1.lone")->GetParent()->GetUniqueId(), controllerId("raid1"));
    EXPECT_EQ(attribute(sep("raid1.lone"), ATTR_NAME_BOX), "<absent>");
    EXPECT_EQ(attribute(sep("raid1.lone"), ATTR_NAME_PORT), "2E");
    EXPECT_EQ(attribute(sep("raid1.lone"), ATTR_NAME_MARKETING_NAME), "Simulated DX-02 Expander");
    EXPECT_EQ(attribute(sep("raid1.big.sepA"), ATTR_NAME_BOX), "2");
    EXPECT_EQ(attribute(sep("raid1.big.sepA"), ATTR_NAME_ACTIVE_PATH_PORT), "2E");
    EXPECT_EQ(attribute(sep("raid1.big.sepA"), ATTR_NAME_ACTIVE_PATH_BOX), "2");
}

TEST_F(SingleDomainMachine, OlderModelsCarryTheirComponentVersions)
{
    reenumerate();
    EXPECT_EQ(attribute(sep("raid1.old.sepA"), ATTR_NAME_SEP_VERSION), "(1) 0.50");
    EXPECT_NE(attribute(sep("raid1.old.sepA"), ATTR_NAME_POWER_SUPPLY_VERSION), "<absent>");
    EXPECT_EQ(attribute(sep("raid1.big.sepA"), ATTR_NAME_SEP_VERSION), "(1) 3.02");
    EXPECT_EQ(attribute(sep("raid1.big.sepA"), ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION), "(1) 3.02");
    EXPECT_EQ(attribute(sep("raid1.bp.sepA"), ATTR_NAME_SEP_VERSION), "<absent>");
    EXPECT_EQ(attribute(sep("raid1.lone"), ATTR_NAME_SEP_VERSION), "<absent>");
}

TEST_F(SingleDomainMachine, LongConnectorNamesNameThePorts)
{
    m_machine.adapter("raid1").controllerState.longConnectorNames = true;
    reenumerate();
    EXPECT_EQ(attribute(enclosure("raid1.old"), ATTR_NAME_PORT), "CN1-EXT");
    EXPECT_EQ(attribute(enclosure("raid1.bp"), ATTR_NAME_PORT), "CN0");
    EXPECT_EQ(attribute(sep("raid1.old.sepA"), ATTR_NAME_PORT), "CN1-EXT");
    EXPECT_EQ(attribute(sep("raid1.old.sepA"), ATTR_NAME_ACTIVE_PATH_PORT), "CN1-EXT");
    EXPECT_EQ(attribute(sep("raid1.lone"), ATTR_NAME_PORT), "CN1-EXT");
}

// Every walk keeps the SEP whose identify fails as it was found before,
// publishes the others and reports the failure, the listed walk of an
// enclosure too.
TEST_F(SingleDomainMachine, SepWhoseIdentifyFailsIsKeptAndTheWalkGoesOn)
{
    reenumerate();
    failIdentifyOf({number("raid1.bp.sepA"), number("raid1.old.sepA")});
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_TRUE(sep("raid1.bp.sepA"));
    EXPECT_TRUE(sep("raid1.old.sepA"));
    EXPECT_TRUE(sep("raid1.lone"));
    EXPECT_TRUE(sep("raid1.big.sepA"));

    const auto* controllerWalk = resultOf(results, OPERATION_DISCOVER_SEPS, controllerId("raid1"));
    ASSERT_NE(controllerWalk, nullptr);
    EXPECT_FALSE(controllerWalk->isSuccess());
    const auto* backplaneWalk = resultOf(results, OPERATION_DISCOVER_SEPS, enclosureId("raid1.bp"));
    ASSERT_NE(backplaneWalk, nullptr);
    EXPECT_FALSE(backplaneWalk->isSuccess());
    const auto* listedWalk = resultOf(results, OPERATION_DISCOVER_SEPS, enclosureId("raid1.old"));
    ASSERT_NE(listedWalk, nullptr);
    EXPECT_FALSE(listedWalk->isSuccess());
}

// Two boxes whose serial number and box index read alike make one
// enclosure: the failed fan of the first is not hidden by the second's
// temperature warning.
constexpr const char* CollidingKeys =
    R"({"adapters": [{"id": "raid1", "kind": "raidController", "enclosures": [
    {"id": "raid1.a", "serial": "ABC11", "boxIndex": 2, "ports": ["1E"],
     "health": {"fan": "failed", "temperature": "notReported"}},
    {"id": "raid1.b", "serial": "ABC1", "boxIndex": 12, "ports": ["2E"],
     "health": {"temperature": "degraded"}}]}]})";

class CollidingEnclosureKeys : public EnclosureDiscoveryTest
{
protected:
    CollidingEnclosureKeys() : EnclosureDiscoveryTest(CollidingKeys) {}
};

TEST_F(CollidingEnclosureKeys, BoxesAreMergedAndTheEnclosureStaysCritical)
{
    reenumerate();
    const auto enclosures = devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    ASSERT_EQ(enclosures.size(), 1u);
    const auto& merged = dynamic_cast<Schema::StorageEnclosure&>(*enclosures.front());
    EXPECT_EQ(merged.GetSerialNumber(), "ABC1120");
    EXPECT_EQ(merged.GetBoxes().size(), 2u);
    EXPECT_EQ(attribute(enclosures.front(), ATTR_NAME_FAN_STATUS), ATTR_VALUE_FAN_STATUS_FAILURE);
    EXPECT_EQ(attribute(enclosures.front(), ATTR_NAME_TEMPERATURE_STATUS),
              ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION);
    EXPECT_EQ(attribute(enclosures.front(), ATTR_NAME_STATUS), ATTR_VALUE_STATUS_CRITICAL);
    EXPECT_EQ(attribute(enclosures.front(), ATTR_NAME_BOX_INDEX), "12");
}

// A CSMI adapter with three enclosures cascaded on one port, one on the
// other and a SEP cabled to the adapter itself.
constexpr const char* Cascades = R"({
  "adapters": [{
    "id": "hba1", "kind": "csmiHba",
    "enclosures": [
      {"id": "hba1.e1", "ports": ["1E"], "drives": [{"bay": 1}, {"bay": 2}]},
      {"id": "hba1.e2", "ports": ["1E"], "drives": [{"bay": 3}]},
      {"id": "hba1.e3", "ports": ["1E"]},
      {"id": "hba1.e4", "ports": ["2E"], "drives": [{"bay": 4}]}
    ],
    "devices": [{"id": "hba1.lone", "kind": "sep", "port": "2E", "phy": 2}]
  }]
})";

class CascadedAdapter : public EnclosureDiscoveryTest
{
protected:
    CascadedAdapter() : EnclosureDiscoveryTest(Cascades) {}
};

TEST_F(CascadedAdapter, EachCascadeLevelGivesAnEnclosureWithItsDepthAsBox)
{
    reenumerate();
    std::map<std::string, std::pair<std::string, std::size_t>> found; // SEP address -> box, drives
    for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))
    {
        const auto& enclosure = dynamic_cast<Schema::StorageEnclosure&>(*device);
        ASSERT_TRUE(enclosure.GetSEP());
        EXPECT_EQ(enclosure.GetSEP()->GetParent(), device);
        found[enclosure.GetSerialNumber()] = {attribute(device, ATTR_NAME_BOX),
                                              enclosure.GetDrivePaths().size()};
    }
    auto address = [this](const char* sep)
    { return Platform::Sim::addressToHex(m_machine.target(sep).paths.front().sasAddress); };
    const std::map<std::string, std::pair<std::string, std::size_t>> expected = {
        {address("hba1.e1.sepA"), {"1", 2}},
        {address("hba1.e2.sepA"), {"2", 1}},
        {address("hba1.e3.sepA"), {"3", 0}},
        {address("hba1.e4.sepA"), {"1", 1}},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_SEP).size(), 4u);
    const auto first = snapshot();
    reenumerate();
    EXPECT_EQ(snapshot(), first);
}

} // namespace

namespace
{

// The benchmark's shape: controllers whose devices outnumber the fixed-size
// drive maps.
class GeneratedMachine : public EnclosureDiscoveryTest
{
protected:
    GeneratedMachine()
        : EnclosureDiscoveryTest(
              Platform::Sim::Topology::generatedJson(Platform::Sim::MachineShape{2, 8, 2, 24}))
    {
    }
};

TEST_F(GeneratedMachine, EveryEnclosureAndSepOfEveryControllerIsFound)
{
    reenumerate();
    for (const char* adapter : {"raid1", "raid2"})
    {
        for (unsigned e = 1; e <= 8; ++e)
        {
            const std::string enclosure = std::string(adapter) + ".enc" + std::to_string(e);
            for (const char* module : {".sepA", ".sepB"})
            {
                SCOPED_TRACE(enclosure + module);
                const shared_ptr<Device> sep = deviceWithId(sepId(adapter, enclosure + module));
                ASSERT_TRUE(sep);
                EXPECT_EQ(attribute(sep->GetParent(), ATTR_NAME_BOX_INDEX), std::to_string(e));
            }
        }
    }
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE).size(), 16u);
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_SEP).size(), 32u);
}

} // namespace

namespace
{

// Two RAID controllers, the first of the storage-array family, each with an
// enclosure whose product id starts with "IE ".
std::string storageArrayFamilyTopology()
{
    nlohmann::json orbel = nlohmann::json::object();
    for (const Catalogue::SubsystemControllerModel& model : Catalogue::subsystemControllerModels())
    {
        if (model.family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL)
        {
            const auto subsystem = static_cast<std::uint32_t>(std::stoul(std::string(model.subsystemKey)));
            const Catalogue::PciIds chip = Catalogue::simulatedRaidController();
            orbel = {{"vendor", chip.vendorId},
                     {"device", chip.deviceId},
                     {"subsystemVendor", subsystem >> 16},
                     {"subsystemId", subsystem & 0xFFFF}};
            break;
        }
    }
    const auto controller = [](const std::string& id)
    {
        return nlohmann::json{
            {"id", id},
            {"kind", "raidController"},
            {"enclosures", {{{"id", id + ".ie"}, {"product", "IE 8 BAY"}, {"bays", 8}, {"ports", {"1I"}}}}},
            {"ports", {{{"name", "1I"}, {"phys", 4}}}}};
    };
    nlohmann::json first = controller("raid1");
    first["pci"] = orbel;
    return nlohmann::json{{"adapters", {first, controller("raid2")}}}.dump();
}

class StorageArrayFamily : public EnclosureDiscoveryTest
{
protected:
    StorageArrayFamily() : EnclosureDiscoveryTest(storageArrayFamilyTopology()) {}

    shared_ptr<Device> enclosure(const std::string& adapterId) const
    {
        const auto* model = m_machine.machine().enclosure(adapterId + ".ie");
        return deviceWithId(controllerId(adapterId) + ",SE:" + model->serial +
                            std::to_string(model->boxIndex) + "0");
    }
};

// Below a controller of the storage-array family, "IE " product ids name
// the internal family, whose display name the enclosure gets; below any
// other controller the enclosure keeps the plain name.
TEST_F(StorageArrayFamily, InternalProductIdOfAStorageArrayControllerNamesItsFamily)
{
    reenumerate();
    const shared_ptr<Device> orbel = enclosure("raid1");
    ASSERT_TRUE(orbel);
    EXPECT_EQ(attribute(orbel->GetParent(), ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL);
    EXPECT_EQ(attribute(orbel, ATTR_NAME_MARKETING_NAME), "Simulated Internal Backplane");
    EXPECT_EQ(attribute(enclosure("raid2"), ATTR_NAME_MARKETING_NAME), "Storage Enclosure");
}

} // namespace

namespace
{

// A dual-domain enclosure whose controller uses its second path, the first
// one failed, and one cabled in a way the controller advises against.
constexpr const char* FailedPath = R"({"adapters": [{"id": "raid1", "kind": "raidController", "enclosures": [
    {"id": "raid1.a", "ports": ["1E", "2E"], "activePath": 1, "failedPaths": [0]},
    {"id": "raid1.b", "ports": ["1E", "2E"], "cablingNotRecommended": true}]}]})";

class DualDomainPaths : public EnclosureDiscoveryTest
{
protected:
    DualDomainPaths() : EnclosureDiscoveryTest(FailedPath) {}

    shared_ptr<Device> enclosure(const std::string& id) const
    {
        const auto* model = m_machine.machine().enclosure(id);
        return deviceWithId(controllerId("raid1") + ",SE:" + model->serial + std::to_string(model->boxIndex) +
                            "0");
    }
};

TEST_F(DualDomainPaths, ActivePathFailuresAndCablingShowOnTheEnclosure)
{
    reenumerate();
    const shared_ptr<Device> a = enclosure("raid1.a");
    EXPECT_EQ(attribute(a, ATTR_NAME_PORT), "2E");
    EXPECT_EQ(attribute(a, ATTR_NAME_MULTI_DOMAIN_STATUS), ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);
    std::vector<std::string> paths;
    for (const Core::AttributeValue& path : a->getAttribute(ATTR_NAME_MULTI_DOMAIN_PATHS).asList())
    {
        Core::AttributeMap map = path.any().get<Core::AttributeMap>();
        paths.push_back(map[ATTR_NAME_PORT].toString() + " " + map[ATTR_NAME_MULTI_DOMAIN_STATUS].toString() +
                        " " + map[ATTR_NAME_IS_PATH_ACTIVE].toString());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "2E ATTR_VALUE_MULTI_DOMAIN_STATUS_OK ATTR_VALUE_IS_PATH_ACTIVE_TRUE",
                         "1E ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE ATTR_VALUE_IS_PATH_ACTIVE_FALSE"}));
    EXPECT_EQ(attribute(enclosure("raid1.b"), ATTR_NAME_MULTI_DOMAIN_STATUS),
              ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED);
    // Each SEP keeps its own module's path as its active one.
    EXPECT_EQ(attribute(deviceWithId(sepId("raid1", "raid1.a.sepB")), ATTR_NAME_ACTIVE_PATH_PORT), "2E");
}

} // namespace
