// External array controllers and remote volumes of simulated array
// controllers, as a re-enumeration of the whole tree finds them.
#include "EnclosureDiscovery.h"

#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/discover/DiscoverExternalArrayController.h"
#include "operations/discover/DiscoverRemoteVolumes.h"
#include "platform/sim/ExternalControllers.h"
#include "schema/SchemaTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;

// Three external controllers behind one controller: two paths with the
// second active, a TBM address and two enclosure addresses; an unknown port
// with an active path that is not present; a port of two blanks.
constexpr const char* ThreeExternalControllers = R"({"adapters": [{
  "id": "raid1", "kind": "raidController",
  "ports": [{"name": "1E", "phys": 4}, {"name": "2E", "phys": 4}],
  "enclosures": [{"id": "raid1.enc1", "ports": ["1E"], "bays": 4, "drives": [{"bay": 1}]}],
  "logicalDrives": [{"number": 0}],
  "externalControllers": [
    {"id": "raid1.ext1", "product": "XA-2000", "revision": "3.20", "wwid": "50DEF100000000E1", "port": "1E",
     "paths": ["1E", "2E"], "activePath": 1, "remoteBox": 1, "tbmAddress": "10.0.0.1",
     "enclosureAddresses": ["50DEF100000000A1", "50DEF100000000A2"],
     "volumes": [{"number": 0, "identifier": "600EF100000000000000000000000A00"},
                 {"number": 1, "identifier": "600EF100000000000000000000000A01"}]},
    {"id": "raid1.ext2", "product": "XA-1000", "revision": "1.05", "wwid": "50DEF100000000E2", "port": "??",
     "paths": ["1E"], "activePath": 1, "remoteBox": 2,
     "volumes": [{"number": 5, "identifier": "600EF100000000000000000000000B05"}]},
    {"id": "raid1.ext3", "wwid": "50DEF100000000E3", "port": "  ", "paths": ["2E"], "remoteBox": 3}
  ]}]})";

// The second of three external controllers cannot be identified.
constexpr const char* UnreachableSecond = R"({"adapters": [{
  "id": "raid1", "kind": "raidController",
  "externalControllers": [{"id": "raid1.ext1", "remoteBox": 1}, {"id": "raid1.ext2", "remoteBox": 2,
                           "unreachable": true}, {"id": "raid1.ext3", "remoteBox": 3}]}]})";

// Keeps one local logical drive but no external controllers, so remote-volume discovery runs
// against a controller that has only local drives and must still succeed with nothing published.
constexpr const char* NoExternalControllers =
    R"({"adapters": [{"id": "raid1", "kind": "raidController", "logicalDrives": [{"number": 0}]}]})";

// Maps a missing attribute to the text "<absent>", so a test can compare presence and value in one
// expectation and a failure prints a readable value.
std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    return device->hasAttribute(name) ? device->getAttributeString(name) : "<absent>";
}

// Runs the real discovery over a simulated machine built from a JSON topology; derived fixtures
// change only the topology passed to the base.
class ExternalControllerDiscovery : public EnclosureDiscoveryTest
{
protected:
    // Defaults to the three-controller topology; the unreachable and empty fixtures pass their own
    // string instead.
    explicit ExternalControllerDiscovery(std::string_view topology = ThreeExternalControllers)
        : EnclosureDiscoveryTest(topology)
    {
    }

    // Devices of the type by unique id.
    std::map<std::string, shared_ptr<Device>> byId(const char* type) const
    {
        // Keyed by unique id, so two devices with the same id would collapse into one entry; the
        // size assertions in the tests therefore also check that the ids are distinct.
        std::map<std::string, shared_ptr<Device>> result;
        for (const shared_ptr<Device>& device : devicesOfType(type))
        {
            result[device->GetUniqueId()] = device;
        }
        return result;
    }

    // Builds the id expected of an external controller: the parent controller's id, ",EAC:", the
    // simulated target's device index and the remote box number. For example, a target at index 4
    // in box 1 gives "<controller>,EAC:4:1".
    std::string externalId(const std::string& target, unsigned box) const
    {
        return controllerId("raid1") + ",EAC:" + std::to_string(m_machine.target(target).deviceIndex) + ":" +
               std::to_string(box);
    }

    // The result the operation left on the controller in a re-enumeration.
    static Core::OperationReturn resultOf(const Common::list<Core::OperationReturn>& results,
                                          const std::string& operation)
    {
        // Returns the first result whose operation name matches, in list order.
        for (const Core::OperationReturn& result : results)
        {
            if (result.getAttributeString(ATTR_NAME_OPERATION_NAME) == operation)
            {
                return result;
            }
        }
        // When the operation left no result, a result with status "not run" is returned, so a test
        // does not silently pick up another operation's outcome.
        Core::OperationReturn none;
        none.setAttribute(Core::Attribute(ATTR_NAME_STATUS, "not run"));
        return none;
    }
};

// Covers the three shapes of the topology: a fully described controller, one with an unknown port
// and an out-of-range active path, and one with a blank port and a single path.
TEST_F(ExternalControllerDiscovery, PublishesEachExternalControllerWithItsIdentityAndAddresses)
{
    reenumerate();
    const auto externals = byId(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
    // An assertion rather than an expectation, because the map lookups below would throw if a
    // controller were missing.
    ASSERT_EQ(externals.size(), 3u);
    const std::string controller = controllerId("raid1");

    // Throws std::out_of_range if the computed id is not present, which also catches a wrong box
    // number or device index in the id.
    const shared_ptr<Device> first = externals.at(externalId("raid1.ext1", 1));
    EXPECT_EQ(first->GetParent()->GetUniqueId(), controller);
    // Vendor and product keep their blank padding to fixed widths of 8 and 16 characters; the
    // revision is compared unpadded.
    EXPECT_EQ(attribute(first, ATTR_NAME_VENDOR_ID), "SIMSTOR ");
    EXPECT_EQ(attribute(first, ATTR_NAME_PRODUCT_ID), "XA-2000         ");
    EXPECT_EQ(attribute(first, ATTR_NAME_FIRMWARE_REVISION), "3.20");
    EXPECT_EQ(attribute(first, ATTR_NAME_CONTROLLER_PORT), "1E");
    EXPECT_EQ(attribute(first, ATTR_NAME_WWID), "50DEF100000000E1");
    // activePath counts from zero: paths ["1E", "2E"] with activePath 1 gives "2E".
    EXPECT_EQ(attribute(first, ATTR_NAME_ACTIVE_PORT), "2E");
    EXPECT_EQ(attribute(first, ATTR_NAME_TBM_ADDRESS), "10.0.0.1");
    // Of the two enclosure addresses given, the page's last NAA designator wins, so "...A2" is
    // expected and "...A1" is not.
    EXPECT_EQ(attribute(first, ATTR_NAME_ENCLOSURE_ADDRESS), "50DEF100000000A2");
    EXPECT_EQ(attribute(first, ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX), "1");
    EXPECT_EQ(attribute(first, ATTR_NAME_DEVICE_NUMBER),
              std::to_string(m_machine.target("raid1.ext1").deviceIndex));

    // An unknown port; an active path that is not present; one NAA
    // designator (its own) and no TBM designator.
    const shared_ptr<Device> second = externals.at(externalId("raid1.ext2", 2));
    EXPECT_EQ(attribute(second, ATTR_NAME_CONTROLLER_PORT), ATTR_VALUE_CONTROLLER_PORT_UNKNOWN);
    // activePath 1 over a single path is out of range, so no active port is set rather than a
    // wrong one.
    EXPECT_EQ(attribute(second, ATTR_NAME_ACTIVE_PORT), "<absent>");
    EXPECT_EQ(attribute(second, ATTR_NAME_TBM_ADDRESS), "<absent>");
    EXPECT_EQ(attribute(second, ATTR_NAME_ENCLOSURE_ADDRESS), "<absent>");
    EXPECT_EQ(attribute(second, ATTR_NAME_FIRMWARE_REVISION), "1.05");

    // A port of two blanks is no port; its one path is active.
    const shared_ptr<Device> third = externals.at(externalId("raid1.ext3", 3));
    EXPECT_EQ(attribute(third, ATTR_NAME_CONTROLLER_PORT), "<absent>");
    // With no activePath given and only one path, that path ("2E") is reported as active.
    EXPECT_EQ(attribute(third, ATTR_NAME_ACTIVE_PORT), "2E");
}

TEST_F(ExternalControllerDiscovery, PublishesEachRemoteVolumeWithTheBoxOfItsExternalController)
{
    reenumerate();
    const auto volumes = byId(ATTR_VALUE_TYPE_REMOTE_VOLUME);
    // Remote volume ids are "RV:" plus the identifier plus ",V:" plus the volume number; the
    // second value is the box of the external controller that owns the volume.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"RV:600EF100000000000000000000000A00,V:0", "1"},
        {"RV:600EF100000000000000000000000A01,V:1", "1"},
        {"RV:600EF100000000000000000000000B05,V:5", "2"}};
    ASSERT_EQ(volumes.size(), expected.size());
    const auto externals = byId(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
    for (const auto& [id, box] : expected)
    {
        SCOPED_TRACE(id);
        ASSERT_EQ(volumes.count(id), 1u);
        const shared_ptr<Device> volume = volumes.at(id);
        // Remote volumes hang under the array controller, not under their external controller; the
        // relation is carried only by the box index.
        EXPECT_EQ(volume->GetParent()->GetUniqueId(), controllerId("raid1"));
        EXPECT_EQ(attribute(volume, ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX), box);
        // The link to the external controller of that box is made by text.
        std::size_t linked = 0;
        for (const auto& [externalId, external] : externals)
        {
            // Counts the external controllers whose box-index attribute equals the volume's, so
            // exactly one must match for the link to be unambiguous.
            linked += external->getAttribute(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX) ==
                              volume->getAttribute(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
                          ? 1
                          : 0;
        }
        EXPECT_EQ(linked, 1u);
    }
    // Local logical drives are no remote volumes.
    EXPECT_EQ(volumes.count("RV:,V:0"), 0u);
}

// Ids alone are not enough: the second pass must reuse the very same device objects, which the
// pointer comparisons below check.
TEST_F(ExternalControllerDiscovery, ASecondReenumerationKeepsTheSameDevicesAndIds)
{
    reenumerate();
    const auto externals = byId(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
    const auto volumes = byId(ATTR_VALUE_TYPE_REMOTE_VOLUME);
    reenumerate();
    const auto externalsAgain = byId(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
    const auto volumesAgain = byId(ATTR_VALUE_TYPE_REMOTE_VOLUME);
    ASSERT_EQ(externalsAgain.size(), externals.size());
    ASSERT_EQ(volumesAgain.size(), volumes.size());
    for (const auto& [id, device] : externals)
    {
        ASSERT_EQ(externalsAgain.count(id), 1u) << id;
        // Compares raw pointers, so a device that was recreated with an equal id still fails.
        EXPECT_EQ(externalsAgain.at(id).get(), device.get()) << id;
    }
    for (const auto& [id, device] : volumes)
    {
        ASSERT_EQ(volumesAgain.count(id), 1u) << id;
        EXPECT_EQ(volumesAgain.at(id).get(), device.get()) << id;
    }
}

TEST_F(ExternalControllerDiscovery, AReenumerationWritesNothingToTheMachine)
{
    // Clears the log so that only commands from the two re-enumerations are checked, not those
    // from fixture setup.
    m_machine.machine().log().clear();
    reenumerate();
    reenumerate();
    std::set<std::string> written;
    for (const Platform::Sim::CommandLogEntry& entry : m_machine.machine().log().entries())
    {
        // Controller commands that carry data to the controller.
        if (entry.kind == Platform::Sim::RequestKind::Bmic && !entry.command.empty() &&
            entry.command[0] == 0x27)
        {
            // Records the device and the opcode from byte 6 of the command, or 0 when the command
            // is too short to have one, so a failure names what was written.
            written.insert(entry.device + " opcode " +
                           std::to_string(entry.command.size() > 6 ? entry.command[6] : 0));
        }
    }
    // Google Test evaluates the streamed message only when the expectation fails, so begin() is
    // dereferenced only on a non-empty set.
    EXPECT_TRUE(written.empty()) << *written.begin();
    // The external controllers were asked (identify and identification page).
    EXPECT_FALSE(m_machine.machine().log().entries(Platform::Sim::RequestKind::Scsi, "raid1.ext1").empty());
}

class UnreachableExternalController : public ExternalControllerDiscovery
{
protected:
    UnreachableExternalController() : ExternalControllerDiscovery(UnreachableSecond) {}
};

TEST_F(UnreachableExternalController, KeepsThoseBeforeItAndReportsItsFailure)
{
    // Calls Reenumerate directly instead of the helper to get the list of operation results.
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_FALSE(resultOf(results, OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS).isSuccess());
    const auto externals = byId(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
    ASSERT_EQ(externals.size(), 1u);
    // Only the controller before the unreachable one is published; the walk stops at the second.
    EXPECT_EQ(externals.begin()->first, externalId("raid1.ext1", 1));
    // Nothing was asked of the third one.
    EXPECT_TRUE(m_machine.machine().log().entries(Platform::Sim::RequestKind::Scsi, "raid1.ext3").empty());
}

// A controller that becomes unreachable stops the walk: it and those after
// it stay as they were found before, and the failure is reported.
TEST_F(ExternalControllerDiscovery, ThoseAfterAnUnreachableOneAreKept)
{
    reenumerate();
    const auto before = byId(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
    ASSERT_EQ(before.size(), 3u);
    // The reference dynamic_cast throws std::bad_cast if the target is not a simulated external
    // controller; flipping the flag after a good pass simulates a controller that becomes
    // unreachable.
    dynamic_cast<Platform::Sim::ExternalController&>(m_machine.target("raid1.ext2")).unreachable = true;
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_FALSE(resultOf(results, OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS).isSuccess());
    const auto after = byId(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
    // Equal counts together with matching ids show the third controller, after the failing one,
    // was kept from the first pass rather than dropped.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [id, device] : before)
    {
        EXPECT_EQ(after.count(id), 1u) << id;
    }
}

class WithoutExternalControllers : public ExternalControllerDiscovery
{
protected:
    WithoutExternalControllers() : ExternalControllerDiscovery(NoExternalControllers) {}
};

TEST_F(WithoutExternalControllers, PublishNothingAndSucceed)
{
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_TRUE(resultOf(results, OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS).isSuccess());
    EXPECT_TRUE(resultOf(results, OPERATION_DISCOVER_REMOTE_VOLUMES).isSuccess());
    EXPECT_TRUE(devicesOfType(ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER).empty());
    EXPECT_TRUE(devicesOfType(ATTR_VALUE_TYPE_REMOTE_VOLUME).empty());
}

// Both discoveries leave a controller alone while it activates firmware.
TEST(ExternalDiscoveryFilters, RefuseAControllerThatActivatesFirmware)
{
    // Uses a bare schema tree with no simulated machine; only the operations' filters are
    // exercised, and no discovery runs.
    const shared_ptr<Device> root = SchemaTest::root();
    const shared_ptr<Device> controller = SchemaTest::attach(root, SchemaTest::controller());
    const Operations::DiscoverExternalArrayController externals;
    const Operations::DiscoverRemoteVolumes volumes;
    for (const Core::DeviceOperation* operation :
         std::initializer_list<const Core::DeviceOperation*>{&externals, &volumes})
    {
        SCOPED_TRACE(operation->name());
        // Reset to not running at the start of each iteration, because the previous iteration
        // leaves the controller flushing.
        controller->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_NOT_RUNNING));
        EXPECT_TRUE(operation->pFilter()->apply(controller).isAllowed());
        controller->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_FLUSHING));
        const Core::FilterReturn verdict = operation->pFilter()->apply(controller);
        EXPECT_FALSE(verdict.isAllowed());
        // A refusal must also carry the firmware-activation reason, not just a denial.
        EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
                  ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
    }
}

// The designators of a device identification page, in page order.

struct DesignatorCase
{
    // Also used as the generated test-name suffix, so it must be unique and a valid identifier.
    const char* name;
    std::vector<IdentificationDescriptor> designators;
    std::string tbmAddress;       // "<absent>" when not set
    std::string enclosureAddress; // "<absent>" when not set
};

// Lets Google Test print a failing parameter by its case name instead of a byte dump.
std::ostream& operator<<(std::ostream& out, const DesignatorCase& c)
{
    return out << c.name;
}

// Builds a designator with code set 1; the length is the identifier size cut to eight bits, which
// the cases here never exceed.
IdentificationDescriptor designator(std::uint8_t type, std::vector<std::uint8_t> identifier)
{
    IdentificationDescriptor result;
    result.codeSet = 1;
    result.type = type;
    result.length = static_cast<std::uint8_t>(identifier.size());
    result.identifier = std::move(identifier);
    return result;
}

// Fills the identifier with 0x50 bytes and sets the last to the given value; naa(2) gives the hex
// text "5050505050505002". A size other than 8 makes a long NAA designator.
IdentificationDescriptor naa(std::uint8_t last, std::size_t size = 8)
{
    std::vector<std::uint8_t> identifier(size, 0x50);
    identifier.back() = last;
    return designator(3, identifier);
}

IdentificationDescriptor vendorSpecific(std::size_t size, std::uint8_t first = 10)
{
    std::vector<std::uint8_t> identifier(size, 0);
    // The bound i < 20 leaves bytes past 19 at zero, and a size under 20 fills only part of the
    // address.
    for (std::size_t i = 16; i < size && i < 20; ++i)
    {
        identifier[i] = static_cast<std::uint8_t>(first + i - 16);
    }
    return designator(0, identifier);
}

class IdentificationDesignators : public ::testing::TestWithParam<DesignatorCase>
{
};

TEST_P(IdentificationDesignators, GiveTheTbmAndEnclosureAddresses)
{
    const DesignatorCase& c = GetParam();
    VPDPage83::Designators designators;
    for (const IdentificationDescriptor& d : c.designators)
    {
        designators.push_back(d);
    }
    Core::AttributeSource device;
    // Called statically on a bare attribute holder, so the designator parsing is tested without
    // any device tree or machine.
    Operations::DiscoverExternalArrayController::addIdentificationAttributes(device, designators);
    EXPECT_EQ(device.hasAttribute(ATTR_NAME_TBM_ADDRESS) ? device.getAttributeString(ATTR_NAME_TBM_ADDRESS)
                                                         : "<absent>",
              c.tbmAddress);
    EXPECT_EQ(device.hasAttribute(ATTR_NAME_ENCLOSURE_ADDRESS)
                  ? device.getAttributeString(ATTR_NAME_ENCLOSURE_ADDRESS)
                  : "<absent>",
              c.enclosureAddress);
}

// The first NAA designator is the controller's own, and each later one replaces the enclosure
// address. A 16-byte NAA is skipped, so naa(2) then counts as the own address. The TBM address
// needs at least 20 bytes, and extra bytes are ignored. Types 2 and 8 give nothing.
INSTANTIATE_TEST_SUITE_P(
    Pages, IdentificationDesignators,
    ::testing::Values(
        DesignatorCase{"None", {}, "<absent>", "<absent>"},
        DesignatorCase{"OwnNaaOnly", {naa(1)}, "<absent>", "<absent>"},
        DesignatorCase{"TwoNaa", {naa(1), naa(2)}, "<absent>", "5050505050505002"},
        DesignatorCase{"ThreeNaaLastWins", {naa(1), naa(2), naa(3)}, "<absent>", "5050505050505003"},
        DesignatorCase{"LongNaaIsNotCounted", {naa(1, 16), naa(2)}, "<absent>", "<absent>"},
        DesignatorCase{"VendorSpecificOf20Bytes", {vendorSpecific(20)}, "10.11.12.13", "<absent>"},
        DesignatorCase{"VendorSpecificOf19Bytes", {vendorSpecific(19)}, "<absent>", "<absent>"},
        DesignatorCase{"VendorSpecificOf24Bytes", {vendorSpecific(24, 192)}, "192.193.194.195", "<absent>"},
        DesignatorCase{"BothKinds", {naa(1), vendorSpecific(20, 0), naa(9)}, "0.1.2.3", "5050505050505009"},
        DesignatorCase{"OtherTypes",
                       {designator(2, std::vector<std::uint8_t>(8, 1)), designator(8, {'a', 0})},
                       "<absent>",
                       "<absent>"}),
    [](const ::testing::TestParamInfo<DesignatorCase>& info) { return std::string(info.param.name); });

} // namespace
