// Drive cages, expanders and the physical drives of an array controller, as
// a re-enumeration of the whole tree finds them, and what each discovery
// does when the controller does not answer. A binary of its own: it allows
// the expander discovery, which no other discovery test expects.
#include "discovery/EnclosureDiscovery.h"

#include "commands/PhysicalDriveMap.h"
#include "core/OperationRegistration.h"
#include "operations/discover/DiscoverPhysicalDrive.h"
#include "platform/sim/ArrayConfigHandlers.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "schema/Array.h"
#include "schema/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace Sim = Platform::Sim;
using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;

using DiscoveryTest::resultOf;

std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    return DiscoveryTest::attributeText(device, name);
}

// Two boxes (a backplane on an internal port, a shelf on an external one),
// each with its expander; an expander and a drive cabled to the controller
// outside any box. Logical drive 0 has two data drives, a failed one and a
// spare in the backplane; logical drive 1 two data drives, an active spare
// and a drive its original configuration had, in the shelf, which also
// holds a zoned disk the controller lists among its non-disk devices.
constexpr const char* TwoBoxes = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController",
    "ports": [{"name": "1I", "phys": 4}, {"name": "2E", "phys": 4}],
    "enclosures": [
      {"id": "raid1.front", "product": "DI-08 BACKPLANE", "bays": 8, "ports": ["1I"],
       "sep": {"product": "DI-08 SEP", "revision": "0.90"},
       "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}]},
      {"id": "raid1.shelf", "product": "DE-12", "bays": 12, "ports": ["2E"],
       "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}, {"bay": 5, "zoned": true}]}
    ],
    "devices": [{"id": "raid1.direct", "kind": "drive", "port": "2E", "phy": 2},
                {"id": "raid1.exp", "kind": "expander", "port": "2E", "phy": 3, "product": "SX-12 EXP"}],
    "logicalDrives": [
      {"number": 0, "drives": ["raid1.front.bay1", "raid1.front.bay2", "raid1.front.bay3"],
       "failedDrives": ["raid1.front.bay3"], "spares": ["raid1.front.bay4"]},
      {"number": 1, "drives": ["raid1.shelf.bay1", "raid1.shelf.bay2"],
       "spares": ["raid1.shelf.bay3"], "activeSpares": ["raid1.shelf.bay3"],
       "originalDrives": ["raid1.shelf.bay1", "raid1.shelf.bay2", "raid1.shelf.bay4"]}]
  }]
})";

// Fixture for the drive discovery tests. It builds the simulated machine from a topology,
// re-enumerates the device tree from m_root, and turns model ids from the topology into the unique
// ids that discovery assigns. It can also make the simulated controller refuse chosen commands
// partway through a test.
class DriveDiscovery : public EnclosureDiscoveryTest
{
protected:
    // The topology is JSON that the simulated machine is built from; TwoBoxes is the default, and
    // LongConnectorNames passes a topology of its own.
    explicit DriveDiscovery(std::string_view topology = TwoBoxes) : EnclosureDiscoveryTest(topology) {}

    // The base set-up runs first, and only then is expander discovery allowed on controllers and
    // storage enclosures. Without these two registrations, no expander devices would appear below
    // either parent.
    void SetUp() override
    {
        EnclosureDiscoveryTest::SetUp();
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_EXPANDERS);
        Core::allowOperation(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_DISCOVER_EXPANDERS);
    }

    // Unlike reenumerate(), this keeps the list of operation results, so a test can use resultOf
    // to find the outcome of one operation on one device id.
    Common::list<Core::OperationReturn> reenumerateWithResults()
    {
        return m_root->Reenumerate(Device::ReenumeratePredicate());
    }

    std::string controller() const { return controllerId("raid1"); }
    // The simulated device index of a model id such as "raid1.front.bay1". This number appears in
    // the PD: and E: ids, in the device number attribute and in PhysicalDriveMap bits.
    std::uint16_t number(const std::string& id) const { return m_machine.target(id).deviceIndex; }
    std::string driveId(const std::string& id) const
    {
        // If the simulator gives raid1.front.bay1 index 5, its id is the controller id followed by
        // ",PD:5".
        return controller() + ",PD:" + std::to_string(number(id));
    }
    std::string expanderId(const std::string& id) const
    {
        // Expanders use the same device index as drives, but with the ",E:" tag.
        return controller() + ",E:" + std::to_string(number(id));
    }
    std::string enclosureId(const std::string& enclosure) const
    {
        const auto* model = m_machine.machine().enclosure(enclosure);
        // The serial, the box index and a trailing "0" are joined with no separator. For example,
        // serial "S1" in box 2 gives ",SE:S120". The pointer is used without a check, so the
        // enclosure id must exist in the topology.
        return controller() + ",SE:" + model->serial + std::to_string(model->boxIndex) + "0";
    }

    // Every device of these types below the root by unique id.
    std::map<std::string, shared_ptr<Device>> byId() const
    {
        // Keyed by GetUniqueId across the four types, so an id shared by two devices of different
        // types also counts as a duplicate. The EXPECT flags it, and only the first device is
        // kept.
        std::map<std::string, shared_ptr<Device>> found;
        for (const char* type : {ATTR_VALUE_TYPE_DRIVE_CAGE, ATTR_VALUE_TYPE_EXPANDER,
                                 ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE})
        {
            // devicesOfType is queried again on each call, so the map always reflects the tree as
            // it is right now.
            for (const shared_ptr<Device>& device : devicesOfType(type))
            {
                EXPECT_TRUE(found.emplace(device->GetUniqueId(), device).second)
                    << "two devices are " << device->GetUniqueId();
            }
        }
        return found;
    }

    shared_ptr<Device> device(const std::string& id) const
    {
        // The whole map is rebuilt on every lookup. When the id is not found, the result is an
        // empty shared_ptr, so callers must check it before dereferencing.
        const auto all = byId();
        const auto found = all.find(id);
        return found == all.end() ? shared_ptr<Device>() : found->second;
    }

    std::string parentOf(const std::string& id) const
    {
        // A missing device gives "<no device id>", so an EXPECT_EQ failure shows which id was
        // absent instead of crashing. The parent of a found device is dereferenced without a
        // check.
        const shared_ptr<Device> found = device(id);
        return found ? found->GetParent()->GetUniqueId() : "<no device " + id + ">";
    }

    // Replaces a controller command's handler by one that refuses it while
    // the switch is on and the test says so for the call.
    void refuse(std::uint8_t opcode, std::function<bool(const Sim::BmicCall&)> when)
    {
        // The handler already registered is captured by value, so the replacement falls back to
        // it. Each call of refuse wraps whatever handler was installed before it.
        auto& handlers = m_machine.machine().handlers();
        const auto original = handlers.bmic(Sim::DeviceKind::RaidController, opcode);
        // The lambda holds its own copy of the shared switch. Flipping *m_refusing later changes
        // its behaviour without reinstalling it, and the handler stays in place for the rest of
        // the test.
        handlers.addBmic(Sim::DeviceKind::RaidController, opcode,
                         [original, when, on = m_refusing](const Sim::BmicCall& call)
                         {
                             // Both conditions must hold; when the switch is off, every call goes
                             // to the original handler, as the healing steps rely on.
                             if (*on && when(call))
                             {
                                 return Sim::CdbResult::checkCondition(0x04, 0x44, 0x00);
                             }
                             return original(call);
                         });
    }

    // Shared between the fixture and every handler that refuse installs; it is atomic and starts
    // off, so a freshly installed handler changes nothing until a test sets it.
    std::shared_ptr<std::atomic<bool>> m_refusing = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(DriveDiscovery, EachBoxHasItsCageWithTheBoxIdentity)
{
    reenumerate();
    // Cage ids have the form DC:<box>.0.<port>. The backplane is box 1 on port 1I and the shelf is
    // box 2 on port 2E.
    const std::string front = controller() + ",DC:1.0.1I";
    const std::string shelf = controller() + ",DC:2.0.2E";
    EXPECT_EQ(parentOf(front), enclosureId("raid1.front"));
    EXPECT_EQ(parentOf(shelf), enclosureId("raid1.shelf"));

    const shared_ptr<Device> cage = device(front);
    EXPECT_EQ(attribute(cage, ATTR_NAME_PORT), "1I");
    // Product and vendor come back padded with a trailing space, and the expectations keep that
    // padding. The firmware revision is the SEP's "0.90" from the topology.
    EXPECT_EQ(attribute(cage, ATTR_NAME_PRODUCT_ID), "DI-08 BACKPLANE ");
    EXPECT_EQ(attribute(cage, ATTR_NAME_VENDOR_ID), "SIMSTOR ");
    EXPECT_EQ(attribute(cage, ATTR_NAME_FIRMWARE_REVISION), "0.90");
    EXPECT_EQ(attribute(cage, ATTR_NAME_DRIVE_BAYS), "8");
    EXPECT_EQ(attribute(cage, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(attribute(device(shelf), ATTR_NAME_DRIVE_BAYS), "12");
    EXPECT_EQ(attribute(device(shelf), ATTR_NAME_PORT), "2E");
}

// One row of the drive placement table. It names a model drive, the cage suffix or "controller"
// that should be its parent, the expected drive type, and the expected active spare text, where
// "<absent>" means the attribute is not set.
struct DrivePlace
{
    const char* name;
    const char* drive;
    const char* parent; // a cage of a box, or "controller"
    const char* type;
    const char* activeSpare;
};

// Makes gtest print the row's name instead of the bytes of its pointers.
void PrintTo(const DrivePlace& c, std::ostream* out)
{
    *out << c.name;
}

class DrivePlaces : public DriveDiscovery, public ::testing::WithParamInterface<DrivePlace>
{
};

TEST_P(DrivePlaces, TheDriveSitsWhereItsBoxPutsItWithItsRole)
{
    const DrivePlace& place = GetParam();
    reenumerate();
    const std::string id = driveId(place.drive);
    // Only the literal "controller" maps to the controller id; any other value is treated as a
    // cage suffix after ",DC:".
    const std::string parent =
        std::string(place.parent) == "controller" ? controller() : controller() + ",DC:" + place.parent;
    EXPECT_EQ(parentOf(id), parent);
    const shared_ptr<Device> drive = device(id);
    EXPECT_EQ(attribute(drive, ATTR_NAME_DRIVE_TYPE), place.type);
    EXPECT_EQ(attribute(drive, ATTR_NAME_IS_ACTIVE_SPARE), place.activeSpare);
    EXPECT_EQ(attribute(drive, ATTR_NAME_DEVICE_NUMBER), std::to_string(number(place.drive)));
}

// The name generator below turns each row name into the test name, so the names must be unique
// identifiers. A drive listed both as failed and in the logical drive stays a data drive. Shelf
// bay3 is both a spare and an active spare, and bay4 appears only in originalDrives.
INSTANTIATE_TEST_SUITE_P(
    TwoBoxes, DrivePlaces,
    ::testing::Values(
        DrivePlace{"DataDrive", "raid1.front.bay1", "1.0.1I", ATTR_VALUE_DRIVE_TYPE_DATA, "<absent>"},
        DrivePlace{"SecondDataDrive", "raid1.front.bay2", "1.0.1I", ATTR_VALUE_DRIVE_TYPE_DATA, "<absent>"},
        DrivePlace{"FailedDataDriveStaysADataDrive", "raid1.front.bay3", "1.0.1I", ATTR_VALUE_DRIVE_TYPE_DATA,
                   "<absent>"},
        DrivePlace{"Spare", "raid1.front.bay4", "1.0.1I", ATTR_VALUE_DRIVE_TYPE_SPARE,
                   ATTR_VALUE_IS_ACTIVE_SPARE_FALSE},
        DrivePlace{"DataDriveOfTheOtherBox", "raid1.shelf.bay1", "2.0.2E", ATTR_VALUE_DRIVE_TYPE_DATA,
                   "<absent>"},
        DrivePlace{"ActiveSpare", "raid1.shelf.bay3", "2.0.2E", ATTR_VALUE_DRIVE_TYPE_SPARE,
                   ATTR_VALUE_IS_ACTIVE_SPARE_TRUE},
        DrivePlace{"DriveOfTheOriginalConfiguration", "raid1.shelf.bay4", "2.0.2E",
                   ATTR_VALUE_DRIVE_TYPE_DATA, "<absent>"},
        DrivePlace{"ZonedDiskListedAsNonDisk", "raid1.shelf.bay5", "2.0.2E",
                   ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID, "<absent>"},
        DrivePlace{"DriveOfNoBox", "raid1.direct", "controller", ATTR_VALUE_DRIVE_TYPE_UNASSIGNED,
                   "<absent>"}),
    [](const ::testing::TestParamInfo<DrivePlace>& info) { return info.param.name; });

TEST_F(DriveDiscovery, EachDriveIsFoundOnceAndNothingElseIsADrive)
{
    reenumerate();
    std::set<std::string> drives;
    for (const shared_ptr<Device>& drive : devicesOfType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
    {
        EXPECT_TRUE(drives.insert(drive->GetUniqueId()).second) << drive->GetUniqueId();
    }
    // Four backplane drives, five shelf bays including the zoned disk, and the direct drive make
    // ten. A second device with the same id would fail the insert check above.
    EXPECT_EQ(drives.size(), 10u); // nine drives and the zoned disk
}

// Only the drive that the original configuration has and nothing uses now
// is a transient data drive.
TEST_F(DriveDiscovery, ADriveOnlyTheOriginalConfigurationHasIsATransientDataDrive)
{
    reenumerate();
    // Shelf bay4 is listed only in the logical drive's originalDrives, and it alone carries the
    // attribute.
    EXPECT_EQ(attribute(device(driveId("raid1.shelf.bay4")), ATTR_NAME_TRANSIENT_DATA_DRIVE),
              ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE);
    // The checks cover a current data drive, an active spare, a drive of the other box and a drive
    // of no box. None of them has the attribute at all, not even set to false.
    for (const char* drive : {"raid1.shelf.bay1", "raid1.shelf.bay3", "raid1.front.bay1", "raid1.direct"})
    {
        EXPECT_EQ(attribute(device(driveId(drive)), ATTR_NAME_TRANSIENT_DATA_DRIVE), "<absent>") << drive;
    }
}

TEST_F(DriveDiscovery, ExpandersGoBelowTheirBoxOrTheController)
{
    reenumerate();
    // Each box's expanderA is not listed in the topology; the simulator adds it to every
    // enclosure. It sits below the enclosure device, while raid1.exp, cabled straight to port 2E,
    // sits below the controller.
    EXPECT_EQ(parentOf(expanderId("raid1.front.expanderA")), enclosureId("raid1.front"));
    EXPECT_EQ(parentOf(expanderId("raid1.shelf.expanderA")), enclosureId("raid1.shelf"));
    EXPECT_EQ(parentOf(expanderId("raid1.exp")), controller());
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_EXPANDER).size(), 3u);

    const Sim::Target& model = m_machine.target("raid1.shelf.expanderA");
    const shared_ptr<Device> expander = device(expanderId("raid1.shelf.expanderA"));
    EXPECT_EQ(attribute(expander, ATTR_NAME_DEVICE_NUMBER), std::to_string(model.deviceIndex));
    EXPECT_EQ(attribute(expander, ATTR_NAME_PORT), "2E");
    EXPECT_EQ(attribute(expander, ATTR_NAME_BOX), std::to_string(model.box));
    EXPECT_EQ(attribute(expander, ATTR_NAME_VENDOR_ID), "SIMSTOR ");
    // The controller pads the product with NULs; the text ends at the first.
    EXPECT_EQ(attribute(expander, ATTR_NAME_PRODUCT_ID), "SX-36 EXP");
    EXPECT_EQ(attribute(expander, ATTR_NAME_FIRMWARE_REVISION), "0130");
    // The WWID is the hex form of the SAS address on the model's first path.
    EXPECT_EQ(attribute(expander, ATTR_NAME_WWID), Sim::addressToHex(model.paths.front().sasAddress));
    EXPECT_EQ(attribute(device(expanderId("raid1.exp")), ATTR_NAME_PRODUCT_ID), "SX-12 EXP");
    // An expander outside any box gets no box attribute at all.
    EXPECT_EQ(attribute(device(expanderId("raid1.exp")), ATTR_NAME_BOX), "<absent>");
}

TEST_F(DriveDiscovery, ASecondPassFindsTheSameDevicesWithTheSameIdsAndAttributes)
{
    reenumerate();
    // The first pass is snapshotted as both device pointers and attribute text, so the second pass
    // can be compared on identity and on values.
    const auto first = byId();
    std::map<std::string, std::map<std::string, std::string>> attributes;
    for (const auto& [id, device] : first)
    {
        for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
        {
            attributes[id][it->first] = it->second.toString();
        }
    }
    reenumerate();
    const auto second = byId();
    ASSERT_EQ(second.size(), first.size());
    for (const auto& [id, device] : second)
    {
        SCOPED_TRACE(id);
        ASSERT_EQ(first.count(id), 1u);
        // Comparing pointers requires the second pass to update the same Device objects rather
        // than create new ones with the same ids.
        EXPECT_EQ(device.get(), first.at(id).get());
        for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
        {
            // Every attribute of the second pass is checked. One that is new in the second pass
            // reads as "" through operator[] and fails the check, while one that disappeared is
            // not caught here.
            EXPECT_EQ(attributes[id][it->first], it->second.toString()) << it->first;
        }
    }
}

// An enclosure's box lists its expanders: only those are identified.
TEST_F(DriveDiscovery, AnEnclosureIdentifiesOnlyTheExpandersItsBoxLists)
{
    // The counting handler is installed only after this first pass, so only the second pass's
    // identify calls are recorded.
    reenumerate();
    std::multiset<std::uint16_t> identified;
    auto& handlers = m_machine.machine().handlers();
    // identified is captured by reference, so the wrapper must not run after the test returns. The
    // multiset keeps a count for each drive number.
    const auto identify = handlers.bmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyPhysicalDrive);
    handlers.addBmic(Sim::DeviceKind::RaidController, Sim::Bmic::IdentifyPhysicalDrive,
                     [identify, &identified](const Sim::BmicCall& call)
                     {
                         identified.insert(Sim::Bmic::driveNumber(call.index, call.extension));
                         return identify(call);
                     });
    reenumerate();
    // Each expander once by the controller's walk of the expanders of no
    // box, once by its own enclosure; the other enclosure passes it over.
    for (const char* expander : {"raid1.front.expanderA", "raid1.shelf.expanderA"})
    {
        EXPECT_EQ(identified.count(number(expander)), 2u) << expander;
    }
}

// The test first checks that discovery brings the cage and the spare into the tree. The shelf's
// box read is then refused, and the cage and its drives must keep their place, object and
// attributes.
TEST_F(DriveDiscovery, AFailedBoxReadIsReportedAndKeepsTheCageWithItsDrives)
{
    reenumerate();
    const std::string cageId = controller() + ",DC:2.0.2E";
    const shared_ptr<Device> cage = device(cageId);
    const shared_ptr<Device> spare = device(driveId("raid1.shelf.bay3"));
    ASSERT_TRUE(cage);
    ASSERT_TRUE(spare);
    // Only SenseBusParameters calls whose index has 2 in its low byte are refused. That is box 2,
    // the number in the shelf cage's id, so the backplane's box read still succeeds.
    refuse(Sim::Bmic::SenseBusParameters, [](const Sim::BmicCall& call) { return (call.index & 0xFF) == 2; });
    *m_refusing = true;
    const auto results = reenumerateWithResults();

    // The failure is reported on the shelf enclosure's drive cage discovery, and the result must
    // be present and unsuccessful.
    const Core::OperationReturn* cages =
        resultOf(results, OPERATION_DISCOVER_DRIVE_CAGES, enclosureId("raid1.shelf"));
    ASSERT_NE(cages, nullptr);
    EXPECT_FALSE(cages->isSuccess());
    EXPECT_EQ(device(cageId).get(), cage.get());
    EXPECT_EQ(device(driveId("raid1.shelf.bay3")).get(), spare.get());
    EXPECT_EQ(parentOf(driveId("raid1.shelf.bay3")), cageId);
    // The controller's own drives: the box's drives do not move up to it.
    EXPECT_EQ(parentOf(driveId("raid1.shelf.bay1")), cageId);
    EXPECT_EQ(attribute(spare, ATTR_NAME_IS_ACTIVE_SPARE), ATTR_VALUE_IS_ACTIVE_SPARE_TRUE);

    *m_refusing = false;
    const auto healed = reenumerateWithResults();
    // After the switch is turned off, the same cage discovery succeeds again. The result is
    // dereferenced without a check, so it must be present.
    EXPECT_TRUE(resultOf(healed, OPERATION_DISCOVER_DRIVE_CAGES, enclosureId("raid1.shelf"))->isSuccess());
    EXPECT_EQ(device(cageId).get(), cage.get());
}

TEST_F(DriveDiscovery, ALogicalDriveReadThatFailsIsReportedAndKeepsTheDrives)
{
    reenumerate();
    // The immediately invoked lambda captures the set of ids known before any command is refused.
    const std::set<std::string> before = [this]
    {
        std::set<std::string> ids;
        for (const auto& [id, device] : byId())
        {
            ids.insert(id);
        }
        return ids;
    }();
    // Every logical drive status read is refused, regardless of the call.
    refuse(Sim::ArrayConfig::SenseLogicalDriveStatus, [](const Sim::BmicCall&) { return true; });
    *m_refusing = true;
    const auto results = reenumerateWithResults();

    // Physical drive discovery fails on both the controller and the backplane cage, and each
    // failure carries the SCSI status of the refused command.
    for (const std::string& visited : {controller(), controller() + ",DC:1.0.1I"})
    {
        const Core::OperationReturn* drives = resultOf(results, OPERATION_DISCOVER_PHYSICAL_DRIVES, visited);
        ASSERT_NE(drives, nullptr) << visited;
        EXPECT_FALSE(drives->isSuccess()) << visited;
        EXPECT_TRUE(drives->hasAttribute(ATTR_NAME_SCSI_STATUS)) << visited;
    }
    std::set<std::string> after;
    for (const auto& [id, device] : byId())
    {
        after.insert(id);
    }
    // Even though the logical drive read failed, no device is added or dropped. The spare keeps
    // the type it had from the earlier pass.
    EXPECT_EQ(after, before);
    EXPECT_EQ(attribute(device(driveId("raid1.front.bay4")), ATTR_NAME_DRIVE_TYPE),
              ATTR_VALUE_DRIVE_TYPE_SPARE);
}

TEST_F(DriveDiscovery, AnExpanderWhoseIdentifyFailsEndsTheWalkAndKeepsTheExpanders)
{
    reenumerate();
    const shared_ptr<Device> lone = device(expanderId("raid1.exp"));
    ASSERT_TRUE(lone);
    // Only identify calls for the backplane's expander are refused, while the lone expander and
    // the shelf's expander are still answered.
    const std::uint16_t failing = number("raid1.front.expanderA");
    refuse(Sim::Bmic::IdentifyPhysicalDrive, [failing](const Sim::BmicCall& call)
           { return Sim::Bmic::driveNumber(call.index, call.extension) == failing; });
    *m_refusing = true;
    const auto results = reenumerateWithResults();

    // The controller's walk over expanders of no box reports the failure. Expanders found earlier
    // stay, as the same object and under the same parent, and the count stays at three.
    const Core::OperationReturn* walk = resultOf(results, OPERATION_DISCOVER_EXPANDERS, controller());
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->isSuccess());
    EXPECT_EQ(device(expanderId("raid1.exp")).get(), lone.get());
    EXPECT_EQ(parentOf(expanderId("raid1.front.expanderA")), enclosureId("raid1.front"));
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_EXPANDER).size(), 3u);
}

// A drive of an array that carries no logical drive takes the array's
// codes, also a spare of a logical drive.
struct ArrayRole
{
    // The data flag chooses whether the drive map goes into the array's data-drive argument or its
    // spare argument; code is the drive type expected from that choice.
    const char* name;
    bool data;
    std::int32_t code;
};

void PrintTo(const ArrayRole& c, std::ostream* out)
{
    *out << c.name;
}

class DriveOfAnArrayWithoutLogicalDrives : public DriveDiscovery,
                                           public ::testing::WithParamInterface<ArrayRole>
{
};

TEST_P(DriveOfAnArrayWithoutLogicalDrives, TakesTheArrayCode)
{
    reenumerate();
    const shared_ptr<Device> controllerDevice = devicesOfType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER).front();
    // A reference dynamic_cast throws std::bad_cast if the controller is not a BMICDevice. The
    // maps are built for that controller.
    auto& transport = dynamic_cast<Interface::SysMod::BMICDevice&>(*controllerDevice);
    // none has no bits set and fills every slot not under test. drives holds the direct drive and
    // backplane bay4, which logical drive 0 already lists as a spare.
    const PhysicalDriveMap none(transport);
    PhysicalDriveMap drives(transport);
    drives.set(number("raid1.direct"));
    drives.set(number("raid1.front.bay4")); // a spare of logical drive 0
    // The array is numbered 0 and has no logical drive. The drive map goes into one of two slots
    // depending on the parameter.
    const shared_ptr<Device> array(new Schema::Array(0, none, GetParam().data ? drives : none, none,
                                                     GetParam().data ? none : drives, none, none, {}, 0,
                                                     false));
    // The array must be accepted as the controller's child before discovery runs, otherwise the
    // drive would not be seen as part of an array.
    ASSERT_TRUE(dynamic_cast<Core::DeviceSubscriber&>(*controllerDevice).addDevice(array));

    // Runs drive discovery directly on the controller, outside a full re-enumeration, so the array
    // added by hand stays in place.
    const Core::OperationReturn result = controllerDevice->PerformOperation(
        shared_ptr<Core::DeviceOperation>(new Operations::DiscoverPhysicalDrive));
    EXPECT_TRUE(result.isSuccess());
    const auto* direct = dynamic_cast<const Schema::PhysicalDrive*>(device(driveId("raid1.direct")).get());
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->GetDriveType(), GetParam().code);
    // The drive of a box is the business of its cage.
    const shared_ptr<Device> cage = device(controller() + ",DC:1.0.1I");
    // Controller discovery handles only the drive outside any box. Bay4 gets the array's code only
    // when its own cage runs the discovery, and bay4 ends up under that cage.
    cage->PerformOperation(shared_ptr<Core::DeviceOperation>(new Operations::DiscoverPhysicalDrive));
    const auto* spare = dynamic_cast<const Schema::PhysicalDrive*>(device(driveId("raid1.front.bay4")).get());
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->GetParent()->GetUniqueId(), cage->GetUniqueId());
    EXPECT_EQ(spare->GetDriveType(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, DriveOfAnArrayWithoutLogicalDrives,
    ::testing::Values(ArrayRole{"Data", true, Operations::DiscoverPhysicalDrive::ArrayDataDrive},
                      ArrayRole{"Spare", false, Operations::DiscoverPhysicalDrive::ArraySpareDrive}),
    [](const ::testing::TestParamInfo<ArrayRole>& info) { return info.param.name; });

// With long connector names and multiple paths, an expander's port and
// active path port are the connector name, trimmed; a SEP keeps the active
// path's name as the controller reports it.
class LongConnectorNames : public DriveDiscovery
{
protected:
    // Port 1E has the connector name "CN1  " with two trailing spaces, and dual domain gives the
    // enclosure more than one path. This topology shows where the name is trimmed and where it is
    // kept as reported.
    LongConnectorNames()
        : DriveDiscovery(R"({"adapters": [{"id": "raid1", "kind": "raidController",
            "controller": {"dualDomain": true, "longConnectorNames": true},
            "ports": [{"name": "1E", "phys": 4, "connectorName": "CN1  "}],
            "enclosures": [{"id": "raid1.enc", "bays": 8, "ports": ["1E"]}]}]})")
    {
    }
};

TEST_F(LongConnectorNames, AnExpanderTrimsTheActivePathsName)
{
    reenumerate();
    const shared_ptr<Device> expander = device(expanderId("raid1.enc.expanderA"));
    EXPECT_EQ(attribute(expander, ATTR_NAME_PORT), "CN1");
    EXPECT_EQ(attribute(expander, ATTR_NAME_ACTIVE_PATH_PORT), "CN1");
    // The active path's box is read as "1", the enclosure's box.
    EXPECT_EQ(attribute(expander, ATTR_NAME_ACTIVE_PATH_BOX), "1");
    const auto seps = devicesOfType(ATTR_VALUE_TYPE_SEP);
    ASSERT_EQ(seps.size(), 1u);
    // Unlike the expander and the cage, the SEP keeps the trailing spaces.
    EXPECT_EQ(attribute(seps.front(), ATTR_NAME_ACTIVE_PATH_PORT), "CN1  ");
    // The cage id and port use the trimmed name, so the id ends in ".CN1" rather than ".1E".
    EXPECT_EQ(attribute(device(controller() + ",DC:1.0.CN1"), ATTR_NAME_PORT), "CN1");
}

// Controller modes give the unassigned drives their code.
struct ModeCase
{
    const char* name;
    const char* mode;
    const char* type;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnassignedDriveOfAMode : public EnclosureDiscoveryTest, public ::testing::WithParamInterface<ModeCase>
{
protected:
    // GetParam can already be called in the constructor of a value-parameterized fixture, which
    // lets the mode be written into the topology.
    UnassignedDriveOfAMode() : EnclosureDiscoveryTest(topology(GetParam().mode)) {}

    static std::string topology(const std::string& mode)
    {
        // The mode is inserted into the JSON text without escaping, so it must not contain a
        // quote.
        return R"({"adapters": [{"id": "raid1", "kind": "raidController", "controller": {"mode": ")" + mode +
               R"("}, "devices": [{"id": "raid1.direct", "kind": "drive"}]}]})";
    }
};

TEST_P(UnassignedDriveOfAMode, TakesTheCodeOfTheMode)
{
    reenumerate();
    const auto drives = devicesOfType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    ASSERT_EQ(drives.size(), 1u);
    // The only drive belongs to no box and no array. A "raid" controller marks it unassigned, and
    // an "hba" controller gives it the HBA mode type.
    EXPECT_EQ(attribute(drives.front(), ATTR_NAME_DRIVE_TYPE), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Modes, UnassignedDriveOfAMode,
                         ::testing::Values(ModeCase{"Raid", "raid", ATTR_VALUE_DRIVE_TYPE_UNASSIGNED},
                                           ModeCase{"Hba", "hba", ATTR_VALUE_DRIVE_TYPE_HBA_MODE}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

// A controller of 65535 drives has 8192-byte maps: the walk over their
// 65536 bits ends, and the drives are found.
class LargestController : public EnclosureDiscoveryTest
{
protected:
    // 65535 devices means maps of 8192 bytes, whose 65536 bits reach just past the largest 16-bit
    // device number.
    LargestController()
        : EnclosureDiscoveryTest(R"({"adapters": [{"id": "raid1", "kind": "raidController",
            "maxPhysicalDevices": 65535,
            "enclosures": [{"id": "raid1.enc", "bays": 8, "drives": [{"bay": 1}, {"bay": 2}]}],
            "devices": [{"id": "raid1.direct", "kind": "drive"}]}]})")
    {
    }
};

TEST_F(LargestController, EveryDriveIsFoundOnce)
{
    reenumerate();
    std::map<std::string, std::string> parents;
    for (const shared_ptr<Device>& drive : devicesOfType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
    {
        // Each drive is recorded with its parent's type, so a drive found twice or placed under
        // the wrong parent changes the map.
        parents[drive->GetUniqueId()] = drive->GetParent()->getAttributeString(ATTR_NAME_TYPE);
    }
    const std::string controller = controllerId("raid1");
    const auto id = [&](const char* target)
    { return controller + ",PD:" + std::to_string(m_machine.target(target).deviceIndex); };
    // Exact equality requires exactly three drives: the two bays under a drive cage and the direct
    // drive under the controller.
    EXPECT_EQ(parents,
              (std::map<std::string, std::string>{{id("raid1.enc.bay1"), ATTR_VALUE_TYPE_DRIVE_CAGE},
                                                  {id("raid1.enc.bay2"), ATTR_VALUE_TYPE_DRIVE_CAGE},
                                                  {id("raid1.direct"), ATTR_VALUE_TYPE_ARRAY_CONTROLLER}}));
}

} // namespace
