// Enclosures and SEPs of simulated machines, as a re-enumeration of the whole
// tree finds them.
#include "EnclosureDiscovery.h"

#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "operations/discover/DiscoverSEP.h"
#include "operations/discover/DiscoverStorageEnclosure.h"
#include "operations/write/WriteFlashSEPFirmwareFilter.h"
#include "platform/Clock.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/Fault.h"
#include "platform/sim/ReportLunsHandlers.h"
#include "platform/sim/Topology.h"
#include "schema/StorageEnclosure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;
using Platform::Sim::addressToHex;

// Resizes the text to exactly size characters, padding with spaces or truncating, to match the
// fixed-width ids the discovery reports; e.g. padded("DE-24", 16) is "DE-24" followed by 11
// spaces.
std::string padded(std::string text, std::size_t size)
{
    text.resize(size, ' ');
    return text;
}

// Short local name for the shared helper, so a missing device or attribute compares as "<no
// device>" or "<absent>" inside EXPECT_EQ instead of being dereferenced.
std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    return DiscoveryTest::attributeText(device, name);
}

// The result of one operation in a re-enumeration's results (the first of
// that name on the device); empty when it did not run.
Core::OperationReturn resultOf(const Common::list<Core::OperationReturn>& results,
                               const std::string& operation, const std::string& deviceId)
{
    // Returns the first result matching both the operation name and the device's unique id, by
    // value, so a test can call isSuccess() or getAttributeString() on it directly.
    for (const Core::OperationReturn& result : results)
    {
        if (result.getAttributeString(ATTR_NAME_OPERATION_NAME) == operation &&
            result.getAttributeString(ATTR_NAME_UNIQUE_ID) == deviceId)
        {
            return result;
        }
    }
    // With no match, a placeholder whose status text is "not run" is returned, so a status
    // comparison fails with that readable text rather than through a null pointer.
    Core::OperationReturn none;
    none.setAttribute(Core::Attribute(ATTR_NAME_STATUS, "not run"));
    return none;
}

// Uses the fixture's default machine, whose topology these tests rely on: adapter raid1 with
// enclosures raid1.enc1 and raid1.enc2, each holding sepA and sepB, and adapter hba1 with one
// enclosure holding sepA, for 3 enclosures and 5 SEPs in all.
class BuiltInMachine : public EnclosureDiscoveryTest
{
protected:
    // The enclosure of a RAID enclosure: chassis serial, box index, selector.
    std::string enclosureId(const std::string& enclosure) const
    {
        // Builds the controller id, ",SE:", the model's serial, its box index in decimal and a
        // literal "0"; e.g. serial "S" at box 1 gives "<controller id>,SE:S10".
        const auto* model = m_machine.machine().enclosure(enclosure);
        return controllerId("raid1") + ",SE:" + model->serial + std::to_string(model->boxIndex) + "0";
    }

    void expectRaidSep(const std::string& sepTarget, const std::string& enclosure, const std::string& product,
                       const std::string& revision, const std::string& activePort)
    {
        // The helper runs for four SEPs per test, so the trace names the failing one; an ASSERT
        // failure inside it returns from this helper only, not from the test.
        SCOPED_TRACE(sepTarget);
        const auto& target = m_machine.target(sepTarget);
        // sepId joins the controller id, ",S:" and the target's device index.
        const shared_ptr<Device> sep = deviceWithId(sepId("raid1", sepTarget));
        ASSERT_TRUE(sep);
        EXPECT_EQ(sep->GetParent()->GetUniqueId(), enclosureId(enclosure));
        // Product and vendor ids keep their fixed widths, 16 and 8 characters, trailing spaces
        // included.
        EXPECT_EQ(attribute(sep, ATTR_NAME_PRODUCT_ID), padded(product, 16));
        EXPECT_EQ(attribute(sep, ATTR_NAME_VENDOR_ID), "SIMSTOR ");
        EXPECT_EQ(attribute(sep, ATTR_NAME_FIRMWARE_REVISION), revision);
        EXPECT_EQ(attribute(sep, ATTR_NAME_WWID), addressToHex(target.wwid));
        EXPECT_EQ(attribute(sep, ATTR_NAME_DEVICE_NUMBER), std::to_string(target.deviceIndex));
        // The port is "1E" for every RAID SEP while the active path port is given per SEP, so sepB
        // sits on port 1E yet is active on 2E.
        EXPECT_EQ(attribute(sep, ATTR_NAME_PORT), "1E");
        EXPECT_EQ(attribute(sep, ATTR_NAME_BOX), std::to_string(target.box));
        EXPECT_EQ(attribute(sep, ATTR_NAME_ACTIVE_PATH_PORT), activePort);
        EXPECT_EQ(attribute(sep, ATTR_NAME_ACTIVE_PATH_BOX), std::to_string(target.box));
    }
};

TEST_F(BuiltInMachine, EnclosuresOfTheRaidControllerCarryIdentityHealthAndPaths)
{
    // Devices below the root appear only after a pass, so each test re-enumerates before looking
    // anything up.
    reenumerate();
    const shared_ptr<Device> first = deviceWithId(enclosureId("raid1.enc1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(attribute(first, ATTR_NAME_PRODUCT_ID), padded("DE-24", 16));
    EXPECT_EQ(attribute(first, ATTR_NAME_VENDOR_ID), "SIMSTOR ");
    EXPECT_EQ(attribute(first, ATTR_NAME_FIRMWARE_REVISION), "2.10");
    EXPECT_EQ(attribute(first, ATTR_NAME_SERIAL_NUMBER), m_machine.machine().enclosure("raid1.enc1")->serial);
    EXPECT_EQ(attribute(first, ATTR_NAME_BOX), "1");
    EXPECT_EQ(attribute(first, ATTR_NAME_BOX_INDEX), "1");
    EXPECT_EQ(attribute(first, ATTR_NAME_PORT), "1E");
    EXPECT_EQ(attribute(first, ATTR_NAME_LOCATION), ATTR_VALUE_LOCATION_EXTERNAL);
    EXPECT_EQ(attribute(first, ATTR_NAME_FAN_STATUS), ATTR_VALUE_FAN_STATUS_OK);
    EXPECT_EQ(attribute(first, ATTR_NAME_POWER_SUPPLY_STATUS), ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT);
    EXPECT_EQ(attribute(first, ATTR_NAME_TEMPERATURE_STATUS), ATTR_VALUE_TEMPERATURE_STATUS_OK);
    EXPECT_EQ(attribute(first, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(attribute(first, ATTR_NAME_MULTI_DOMAIN_STATUS), ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    EXPECT_EQ(attribute(first, ATTR_NAME_BACKPLANE_PIC_PRESENT), ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);
    EXPECT_EQ(attribute(first, ATTR_NAME_MARKETING_NAME), "Simulated DE-24 Drive Enclosure");

    // Each path is an attribute map of exactly four entries; the expected order lists port 1E as
    // the active path before port 2E.
    const Common::list<Core::AttributeValue> paths =
        first->getAttribute(ATTR_NAME_MULTI_DOMAIN_PATHS).asList();
    std::vector<std::string> described;
    for (const Core::AttributeValue& path : paths)
    {
        Core::AttributeMap map = path.any().get<Core::AttributeMap>();
        ASSERT_EQ(map.size(), 4u);
        // The active flag must be held as a C string; toString alone would not tell it from a bool
        // or a std::string value.
        EXPECT_TRUE(map[ATTR_NAME_IS_PATH_ACTIVE].any().type() == typeid(const char*));
        EXPECT_TRUE(map[ATTR_NAME_MULTI_DOMAIN_STATUS] == ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
        described.push_back(map[ATTR_NAME_PORT].toString() + " box " + map[ATTR_NAME_BOX].toString() + " " +
                            map[ATTR_NAME_IS_PATH_ACTIVE].toString());
    }
    EXPECT_EQ(described, (std::vector<std::string>{"1E box 1 ATTR_VALUE_IS_PATH_ACTIVE_TRUE",
                                                   "2E box 1 ATTR_VALUE_IS_PATH_ACTIVE_FALSE"}));

    // The second enclosure is told apart from the first only by box index 2 and its marketing
    // name.
    const shared_ptr<Device> second = deviceWithId(enclosureId("raid1.enc2"));
    ASSERT_TRUE(second);
    EXPECT_EQ(attribute(second, ATTR_NAME_BOX_INDEX), "2");
    EXPECT_EQ(attribute(second, ATTR_NAME_MARKETING_NAME), "Simulated DM-1 Drive Enclosure");
}

// Each dual-domain enclosure has both SEPs, each active on its own port.
TEST_F(BuiltInMachine, SepsOfEachEnclosureCarryWhatTheFlashSelectsThemBy)
{
    reenumerate();
    expectRaidSep("raid1.enc1.sepA", "raid1.enc1", "DE-24 SEP", "2.10", "1E");
    expectRaidSep("raid1.enc1.sepB", "raid1.enc1", "DE-24 SEP", "2.10", "2E");
    expectRaidSep("raid1.enc2.sepA", "raid1.enc2", "DM-1 SEP", "1.40", "1E");
    expectRaidSep("raid1.enc2.sepB", "raid1.enc2", "DM-1 SEP", "1.40", "2E");
    EXPECT_EQ(attribute(deviceWithId(sepId("raid1", "raid1.enc1.sepA")), ATTR_NAME_MARKETING_NAME),
              "Simulated DE-24 SEP");
    // Four SEPs behind raid1 plus the one behind hba1 make 5.
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_SEP).size(), 5u);
}

TEST_F(BuiltInMachine, EnclosureOfTheHostBusAdapterHoldsItsSep)
{
    reenumerate();
    const auto& sep = m_machine.target("hba1.enc1.sepA");
    // An HBA enclosure is keyed by the SAS address of its SEP's first path, not by serial and box,
    // and the SEP below it reuses that address after ",S:".
    const std::string address = addressToHex(sep.paths.front().sasAddress);
    const shared_ptr<Device> enclosure = deviceWithId(controllerId("hba1") + ",SE:" + address);
    ASSERT_TRUE(enclosure);
    EXPECT_EQ(attribute(enclosure, ATTR_NAME_BOX), "1");
    EXPECT_EQ(attribute(enclosure, ATTR_NAME_SERIAL_NUMBER), sep.serial);
    EXPECT_EQ(attribute(enclosure, ATTR_NAME_PRODUCT_ID), padded("DE-12 SEP", 16));
    EXPECT_EQ(attribute(enclosure, ATTR_NAME_MARKETING_NAME), "Simulated DE-12 Drive Enclosure");
    // The enclosure reached through an HBA carries two drive paths, read through its schema type.
    EXPECT_EQ(dynamic_cast<Schema::StorageEnclosure&>(*enclosure).GetDrivePaths().size(), 2u);

    const shared_ptr<Device> held = deviceWithId(controllerId("hba1") + ",S:" + address);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetParent(), enclosure);
    EXPECT_EQ(attribute(held, ATTR_NAME_WWID), address);
    EXPECT_EQ(attribute(held, ATTR_NAME_FIRMWARE_REVISION), "1.40");
    EXPECT_EQ(attribute(held, ATTR_NAME_PRODUCT_ID), padded("DE-12 SEP", 16));
    // On an HBA the port is the adapter phy number in decimal, not a connector name such as "1E".
    EXPECT_EQ(attribute(held, ATTR_NAME_PORT), std::to_string(sep.paths.front().adapterPhy));
    EXPECT_EQ(attribute(held, ATTR_NAME_BOX), "1");
}

TEST_F(BuiltInMachine, SecondReenumerationFindsTheSameDevicesWithTheSameAttributes)
{
    reenumerate();
    const auto first = snapshot();
    // The pointer is kept to check that the second pass keeps the same device object, not merely
    // an equal copy.
    const shared_ptr<Device> sep = deviceWithId(sepId("raid1", "raid1.enc1.sepB"));
    reenumerate();
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(deviceWithId(sepId("raid1", "raid1.enc1.sepB")), sep);
    // 3 enclosures and 5 SEPs make 8 snapshot entries.
    EXPECT_EQ(first.size(), 3u + 5u);
}

// At clock scale 0 virtual time moves only with the machine's request costs
// and the test's sleeps, so the SEP stays away for the whole second pass.
TEST_F(BuiltInMachine, SepThatRestartsIsRemovedAndComesBackWithItsId)
{
    // The guard puts the previous time scale back on scope exit, even when an ASSERT ends the test
    // early.
    struct ScaleZero
    {
        double scale = Platform::Clock::timeScale();
        ScaleZero() { Platform::Clock::setTimeScale(0.0); }
        ~ScaleZero() { Platform::Clock::setTimeScale(scale); }
    } scaleZero;
    reenumerate();
    const std::string id = sepId("raid1", "raid1.enc2.sepB");
    ASSERT_TRUE(deviceWithId(id));
    // The target stays away for 30 seconds of virtual time, which at scale 0 outlasts the next
    // pass.
    m_machine.machine().takeOffline(m_machine.target("raid1.enc2.sepB"), std::chrono::seconds(30));
    reenumerate();
    EXPECT_FALSE(deviceWithId(id));
    EXPECT_TRUE(deviceWithId(sepId("raid1", "raid1.enc2.sepA")));

    // Sleeping 31 seconds moves virtual time 1 second past the offline window, so the third pass
    // finds the SEP again.
    Platform::Clock::sleepMs(31000);
    reenumerate();
    const shared_ptr<Device> back = deviceWithId(id);
    EXPECT_TRUE(back);
    // The SEP returns under its old id and with its old active path port, 2E.
    EXPECT_EQ(attribute(back, ATTR_NAME_ACTIVE_PATH_PORT), "2E");
}

// The controller's identify fails in the enclosure discovery of one pass
// (the root's own identify still answers): the failure is reported and the
// branch stays as the last pass left it.
TEST_F(BuiltInMachine, FailedIdentifyControllerKeepsTheBranch)
{
    namespace Bmic = Platform::Sim::Bmic;
    reenumerate();
    const auto before = snapshot();
    auto& handlers = m_machine.machine().handlers();
    // The existing handler is captured and wrapped, so calls below the threshold still get the
    // simulated reply.
    const auto identify = handlers.bmic(Platform::Sim::DeviceKind::RaidController, Bmic::IdentifyController);
    // The counter sits behind a shared pointer so the stored lambda copy and the test read the
    // same count.
    auto calls = std::make_shared<std::atomic<int>>(0);
    handlers.addBmic(Platform::Sim::DeviceKind::RaidController, Bmic::IdentifyController,
                     [identify, calls](const Platform::Sim::BmicCall& call)
                     {
                         // The controller discovery and the controller
                         // information reading identify it first; every
                         // discovery below the controller that identifies
                         // it after them (the enclosure discovery among
                         // them) gets the failure.
                         if (++*calls >= 3)
                         {
                             return Platform::Sim::CdbResult::checkCondition(0x04, 0x44, 0x00);
                         }
                         return identify(call);
                     });
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    // Checks that the failing branch of the handler was reached at all, so the assertions below
    // test a real failure.
    EXPECT_GE(calls->load(), 3);
    EXPECT_FALSE(resultOf(results, OPERATION_DISCOVER_STORAGE_ENCLOSURES, controllerId("raid1")).isSuccess());
    // The enclosures and SEPs keep every attribute and parent they had after the first pass.
    EXPECT_EQ(snapshot(), before);
}

// One transient failure of the controller information reading (its
// Identify Controller, after the controller discovery's) leaves the
// controller not OK, so the discoveries below it are refused by their
// filters: what they found before stays, and the next pass reads it all
// again. The flash still refuses the controller.
TEST_F(BuiltInMachine, ATransientFailureOfTheControllerReadKeepsItsEnclosuresAndSeps)
{
    namespace Bmic = Platform::Sim::Bmic;
    reenumerate();
    const auto before = snapshot();
    ASSERT_EQ(before.size(), 3u + 5u);
    auto& handlers = m_machine.machine().handlers();
    const auto identify = handlers.bmic(Platform::Sim::DeviceKind::RaidController, Bmic::IdentifyController);
    auto calls = std::make_shared<std::atomic<int>>(0);
    handlers.addBmic(Platform::Sim::DeviceKind::RaidController, Bmic::IdentifyController,
                     [identify, calls](const Platform::Sim::BmicCall& call)
                     {
                         // Only the second call of this pass fails; every later call, including
                         // those of the next pass, gets the real reply.
                         if (++*calls == 2)
                         {
                             return Platform::Sim::CdbResult::checkCondition(0x04, 0x44, 0x00);
                         }
                         return identify(call);
                     });
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());

    const shared_ptr<Device> controller = controllerOf("raid1");
    ASSERT_TRUE(controller);
    EXPECT_FALSE(
        resultOf(results, OPERATION_READ_ARRAY_CONTROLLER_INFO, controller->GetUniqueId()).isSuccess());
    // One failed read turns the controller's status to not OK for this pass.
    EXPECT_EQ(attribute(controller, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_NOT_OK);
    EXPECT_TRUE(controller->HasUnavailableOperation(OPERATION_DISCOVER_STORAGE_ENCLOSURES))
        << "refused, not run";
    EXPECT_EQ(snapshot(), before) << "3 enclosures and 5 SEPs, as before";
    // The flash filter is applied directly to show that both the controller and a SEP below it are
    // refused while the status is not OK.
    const Common::shared_ptr<Core::Filter> flash(new Operations::WriteFlashSEPFirmwareFilter());
    EXPECT_FALSE(flash->apply(controller).isAllowed());
    EXPECT_FALSE(flash->apply(deviceWithId(sepId("raid1", "raid1.enc1.sepA"))).isAllowed());

    // The counter is past 2, so this pass reads everything and the status, the discovery and the
    // flash permission return.
    m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_EQ(attribute(controller, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_FALSE(controller->HasUnavailableOperation(OPERATION_DISCOVER_STORAGE_ENCLOSURES));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(flash->apply(controller).isAllowed());
}

// The devices behind the adapters cannot be listed (the controller's REPORT
// PHYSICAL LUNS, the adapter's phy information fail): the discoveries that
// walk those lists report the failure and keep what they found before. A
// controller that answers with an empty list has no SEPs behind it.
TEST_F(BuiltInMachine, AFailedDeviceListKeepsTheDevicesAndAnEmptyOneRemovesThem)
{
    namespace Sim = Platform::Sim;
    reenumerate();
    const auto before = snapshot();
    ASSERT_EQ(before.size(), 3u + 5u);
    const std::string hbaId = controllerId("hba1");
    // Two faults: raid1's REPORT PHYSICAL LUNS over SCSI and hba1's phy information, one per
    // adapter kind.
    for (const auto& [device, kind] :
         {std::pair{"raid1", Sim::RequestKind::Scsi}, std::pair{"hba1", Sim::RequestKind::CsmiPhyInfo}})
    {
        Sim::Fault fault;
        fault.type = Sim::FaultType::TransportFailure;
        fault.device = device;
        fault.request = kind;
        // Only the SCSI fault is narrowed to the report-luns opcode, so other SCSI requests to
        // raid1 still answer.
        if (kind == Sim::RequestKind::Scsi)
        {
            fault.opcode = Sim::ReportLuns::PhysicalOpcode;
        }
        m_machine.machine().faults().add(fault);
    }
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_EQ(snapshot(), before);
    // Both raid1 enclosures' SEP discoveries and hba1's enclosure discovery must report a
    // communication failure, not merely fail.
    for (const auto& [operation, id] : {std::pair{OPERATION_DISCOVER_SEPS, enclosureId("raid1.enc1")},
                                        std::pair{OPERATION_DISCOVER_SEPS, enclosureId("raid1.enc2")},
                                        std::pair{OPERATION_DISCOVER_STORAGE_ENCLOSURES, hbaId}})
    {
        EXPECT_EQ(resultOf(results, operation, id).getAttributeString(ATTR_NAME_STATUS),
                  ATTR_VALUE_STATUS_COMMUNICATION_FAILED)
            << operation << " on " << id;
    }

    // Clearing the faults and answering REPORT PHYSICAL LUNS with 8 zero bytes gives the
    // controller the empty list the test expects.
    m_machine.machine().faults().clear();
    m_machine.machine().handlers().addCdb(Sim::DeviceKind::RaidController, Sim::ReportLuns::PhysicalOpcode,
                                          [](const Sim::CdbCall&)
                                          { return Sim::CdbResult::good(std::vector<std::uint8_t>(8, 0)); });
    const auto emptied = m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_TRUE(resultOf(emptied, OPERATION_DISCOVER_SEPS, enclosureId("raid1.enc1")).isSuccess());
    // The SEPs go but all 3 enclosures stay.
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE).size(), 3u);
    const auto seps = devicesOfType(ATTR_VALUE_TYPE_SEP);
    ASSERT_EQ(seps.size(), 1u) << "the SEPs behind the controller are gone";
    // The one SEP left is hba1's: its parent is the HBA enclosure and that enclosure's parent is
    // hba1.
    EXPECT_EQ(seps.front()->GetParent()->GetParent()->GetUniqueId(), hbaId);
}

// The box's bus parameters cannot be read: the enclosures and their SEPs
// stay, and both discoveries report the failure.
TEST_F(BuiltInMachine, FailedBusParametersKeepTheEnclosuresAndTheirSeps)
{
    reenumerate();
    const auto before = snapshot();
    m_machine.machine().faults().add(Platform::Sim::Bmic::checkCondition(
        "raid1", Platform::Sim::Bmic::SenseBusParameters, 0x04, 0x44, 0x00, -1));
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_EQ(snapshot(), before);
    // Both the enclosure discovery on the controller and the SEP discovery on the enclosure report
    // failure.
    EXPECT_FALSE(resultOf(results, OPERATION_DISCOVER_STORAGE_ENCLOSURES, controllerId("raid1")).isSuccess());
    EXPECT_FALSE(resultOf(results, OPERATION_DISCOVER_SEPS, enclosureId("raid1.enc1")).isSuccess());
}

// The first box of the controller keeps failing its bus parameters: its
// enclosure is kept as it was, pass after pass, and gains no box.
TEST_F(BuiltInMachine, AnEnclosureWhoseBoxKeepsFailingKeepsItsOneBox)
{
    reenumerate();
    const std::string id = enclosureId("raid1.enc1");
    // Yields 0 when the enclosure is missing, so a vanished enclosure also fails the count of 1.
    const auto boxesOf = [this, &id]
    {
        for (const shared_ptr<Device>& device : devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))
        {
            if (device->GetUniqueId() == id)
            {
                return dynamic_cast<Schema::StorageEnclosure&>(*device).GetBoxes().size();
            }
        }
        return std::size_t{0};
    };
    ASSERT_EQ(boxesOf(), 1u);
    const std::uint8_t failing = m_machine.machine().enclosure("raid1.enc1")->boxIndex;
    Platform::Sim::HandlerTable& handlers = m_machine.machine().handlers();
    const Platform::Sim::BmicHandler sense =
        handlers.bmic(Platform::Sim::DeviceKind::RaidController, Platform::Sim::Bmic::SenseBusParameters);
    handlers.addBmic(Platform::Sim::DeviceKind::RaidController, Platform::Sim::Bmic::SenseBusParameters,
                     [sense, failing](const Platform::Sim::BmicCall& call)
                     {
                         // The low byte of the call's index is compared with the enclosure's box
                         // index; every other box goes to the captured handler.
                         if ((call.index & 0xFF) == failing)
                         {
                             return Platform::Sim::CdbResult::checkCondition(0x04, 0x44, 0x00);
                         }
                         return sense(call);
                     });
    // Four passes show the box count neither drops nor grows while the box keeps failing.
    for (int pass = 1; pass <= 4; ++pass)
    {
        m_root->Reenumerate(Device::ReenumeratePredicate());
        EXPECT_EQ(boxesOf(), 1u) << "pass " << pass;
    }
}

// A SEP whose Identify Physical Drive fails stays as it was found before,
// and its enclosure's SEP discovery reports the failure.
TEST_F(BuiltInMachine, FailedSepIdentifyKeepsTheSepAndIsReported)
{
    reenumerate();
    const std::string sepUniqueId = sepId("raid1", "raid1.enc1.sepA");
    ASSERT_TRUE(deviceWithId(sepUniqueId));
    // The fault hits BMIC requests of this opcode to raid1 with the given sense bytes, reaching
    // every SEP identified through raid1.
    Platform::Sim::Fault identifyFails;
    identifyFails.type = Platform::Sim::FaultType::ScsiStatus;
    identifyFails.device = "raid1";
    identifyFails.request = Platform::Sim::RequestKind::Bmic;
    identifyFails.opcode = 0x15;
    identifyFails.sense = {0x70, 0, 0x04, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x44, 0};
    m_machine.machine().faults().add(identifyFails);
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    // The SEP stays in the tree although its identify failed this pass.
    EXPECT_TRUE(deviceWithId(sepUniqueId));
    // The failure shows in the SEP discovery of the SEP's enclosure, found by that enclosure's id.
    EXPECT_FALSE(resultOf(results, OPERATION_DISCOVER_SEPS, enclosureId("raid1.enc1")).isSuccess());
}

} // namespace
