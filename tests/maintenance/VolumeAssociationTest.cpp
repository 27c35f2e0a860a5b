// What backs an operating-system volume, and the filter of the active spare
// search, on small trees whose devices carry only the attributes the
// association operations read.
#include "core/TestDevices.h"

#include "core/AssociationPass.h"
#include "core/DeviceAssociation.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/associate/AssociationPhysicalDrivePhysicalDrive.h"
#include "operations/associate/AssociationRemoteVolumeExternalController.h"
#include "operations/associate/AssociationStorageVolumeDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using CoreTest::Node;
using CoreTest::Root;
using Attributes = std::map<std::string, std::string>;

// Creates a test Node of the given type and key, sets every entry of the map as a string
// attribute, and hangs it under the parent. A refused addDevice fails the running test, but the
// node is still returned, so the caller goes on with a device that is outside the tree.
shared_ptr<Core::Device> add(const shared_ptr<Core::Device>& parent, const char* type, const std::string& key,
                             const Attributes& attributes)
{
    shared_ptr<Core::Device> device(new Node(type, key));
    for (const auto& [name, value] : attributes)
    {
        device->setAttribute(Core::Attribute(name, value));
    }
    EXPECT_TRUE(parent->addDevice(device));
    return device;
}

// The keys of the devices an association of the device lists.
std::set<std::string> members(const shared_ptr<Core::Device>& device, const char* association)
{
    // Stays empty when the device has no association of that name, so an expected empty set covers
    // both a missing association and one without members.
    std::set<std::string> keys;
    if (const shared_ptr<Core::DeviceAssociation> found = device->GetAssociation(association))
    {
        for (auto it = found->devicesBegin(); it != found->devicesEnd(); ++it)
        {
            // The cast holds only because every device in these trees is built by add as a Node.
            keys.insert(static_cast<const Node&>(**it).key());
        }
    }
    return keys;
}

// Drops the tree: associations first, which hold their members.
void release(const shared_ptr<Root>& root)
{
    Common::list<Core::OperationReturn> results;
    root->ClearAssociations(results, true);
    root->release();
}

// One row of the parameterized volume test: the controller's type and attributes, the volume's
// attributes, and the keys of the siblings the volume must end up linked with.
struct VolumeCase
{
    const char* name;
    const char* controllerType;
    Attributes controller;
    Attributes volume;
    // Keys come from the fixed siblings the test builds (LD:1, PD:1, PD:2, RV:1, NONOAPD:1); an
    // empty set means the volume gets no member at all.
    std::set<std::string> linked;
};

// Lets gtest print a failing case by its name instead of a byte dump of the struct.
void PrintTo(const VolumeCase& volumeCase, std::ostream* out)
{
    *out << volumeCase.name;
}

// The identifier 600A matches no identifier or WWID of the siblings built in the parameterized
// test, so any link from this volume there must come from model and serial number.
const Attributes Volume{{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600A"},
                        {ATTR_NAME_VOLUME_MODEL, "SIMSTOR SD-1200"},
                        {ATTR_NAME_VOLUME_SERIAL_NUMBER, "SN01"}};

// Traced against the fixed siblings: with no mode attribute only the identifier reaches LD:1, and
// model and serial never reach PD:1; in HBA mode PD:1's padded model and serial match once
// trimmed, while NONOAPD:1's exact copy is ignored. In the WWID case the volume's model keeps its
// trailing space and only PD:2 is expected, by WWID 600C. A present mode attribute outranks the
// HBA flag. Under a host bus adapter only NONOAPD:1 is expected, not PD:1 or RV:1.
const VolumeCase VolumeCases[] = {
    {"RaidControllerLinksTheLogicalDriveOfTheIdentifier",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {},
     {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600B"}},
     {"LD:1"}},
    {"RaidControllerDoesNotLookAtDrives", ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {}, Volume, {}},
    {"HbaModeMatchesTrimmedDriveModelAndSerial",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA}},
     Volume,
     {"PD:1"}},
    {"HbaModeFallsBackToTheWwid",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA}},
     {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600C"},
      {ATTR_NAME_VOLUME_MODEL, "SIMSTOR SD-1200 "},
      {ATTR_NAME_VOLUME_SERIAL_NUMBER, "SN01"}},
     {"PD:2"}},
    {"EmptyIdentifierAndNoModelLinksNoDrive",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA}},
     {},
     {}},
    {"HbaFlagLosesToThePresentModeAttribute",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_HBA_MODE_ENABLED, ATTR_VALUE_HBA_MODE_ENABLED_TRUE},
      {ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_OSTRELARRAY}},
     Volume,
     {}},
    {"HbaFlagAloneSearchesDrives",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_HBA_MODE_ENABLED, ATTR_VALUE_HBA_MODE_ENABLED_TRUE}},
     Volume,
     {"PD:1"}},
    // In mixed mode the logical drives' search decides: a volume matched to
    // a physical drive but to no logical drive is searched against remote
    // volumes too.
    {"MixedModeDriveMatchStillSearchesRemoteVolumes",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED}},
     {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600D"},
      {ATTR_NAME_VOLUME_MODEL, "SIMSTOR SD-1200"},
      {ATTR_NAME_VOLUME_SERIAL_NUMBER, "SN01"}},
     {"PD:1", "RV:1"}},
    // In HBA mode the drives' search is the last: a drive match keeps
    // remote volumes out.
    {"HbaModeDriveMatchKeepsRemoteVolumesOut",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA}},
     {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600D"},
      {ATTR_NAME_VOLUME_MODEL, "SIMSTOR SD-1200"},
      {ATTR_NAME_VOLUME_SERIAL_NUMBER, "SN01"}},
     {"PD:1"}},
    {"MixedModeWithoutMatchSearchesRemoteVolumes",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED}},
     {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600D"}},
     {"RV:1"}},
    {"MixedModeMatchesLogicalDrivesToo",
     ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
     {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED}},
     {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600B"}},
     {"LD:1"}},
    {"BelowHostBusAdapterOnlyNonRaidDrives",
     ATTR_VALUE_TYPE_HBA,
     {},
     {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600D"},
      {ATTR_NAME_VOLUME_MODEL, "SIMSTOR SD-1200"},
      {ATTR_NAME_VOLUME_SERIAL_NUMBER, "SN01"}},
     {"NONOAPD:1"}},
};

// The root is made when the fixture is constructed and released in TearDown, so every case starts
// from an empty tree and no association outlives its case.
class VolumeAssociation : public ::testing::TestWithParam<VolumeCase>
{
protected:
    void TearDown() override { release(m_root); }

    shared_ptr<Root> m_root = Root::make();
};

TEST_P(VolumeAssociation, LinksWhatBacksTheVolumeBothWays)
{
    const VolumeCase& volumeCase = GetParam();
    const shared_ptr<Core::Device> controller =
        add(m_root, volumeCase.controllerType, "C:1", volumeCase.controller);
    const shared_ptr<Core::Device> volume =
        add(controller, ATTR_VALUE_TYPE_STORAGE_VOLUME, "SV:1", volumeCase.volume);
    // These siblings are the same in every case, each carrying the attribute some case aims at:
    // LD:1 and RV:1 a volume identifier, PD:1 a padded model and serial number (its WWID 600E
    // matches no volume), PD:2 a WWID alone, NONOAPD:1 an unpadded model and serial number.
    add(controller, ATTR_VALUE_TYPE_LOGICAL_DRIVE, "LD:1", {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600B"}});
    add(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:1",
        {{ATTR_NAME_DRIVE_MODEL, " SIMSTOR SD-1200  "},
         {ATTR_NAME_SERIAL_NUMBER, "SN01 "},
         {ATTR_NAME_WWID, "600E"}});
    add(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:2", {{ATTR_NAME_WWID, "600C"}});
    add(controller, ATTR_VALUE_TYPE_REMOTE_VOLUME, "RV:1", {{ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "600D"}});
    add(controller, ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE, "NONOAPD:1",
        {{ATTR_NAME_DRIVE_MODEL, "SIMSTOR SD-1200"}, {ATTR_NAME_SERIAL_NUMBER, "SN01"}});

    Operations::AssociationStorageVolumeDevice operation;
    // Only the volume is visited; the link is then checked from both ends.
    EXPECT_TRUE(operation.visit(*volume).isSuccess());

    EXPECT_EQ(members(volume, ASSOCIATION_STORAGE_VOLUME_DEVICE), volumeCase.linked);
    // Every linked sibling must list exactly SV:1 in its own association of the same name;
    // siblings that are not linked are not checked here.
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
    {
        const std::string& key = static_cast<const Node&>(**it).key();
        if (volumeCase.linked.contains(key))
        {
            EXPECT_EQ(members(*it, ASSOCIATION_STORAGE_VOLUME_DEVICE), std::set<std::string>{"SV:1"}) << key;
        }
    }
}

// Test names are the case names, so they must stay made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, VolumeAssociation, ::testing::ValuesIn(VolumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Drives found by serial number and by WWID, some by both: each is linked
// once, in tree order, whether the pass's index or a walk of its own finds
// them.
TEST(VolumeAssociationOrder, DrivesOfOneSerialNumberOrWwidAreLinkedOnceInTreeOrder)
{
    // The same tree is built twice, once without an association pass and once with one alive
    // during the visit; both runs must give the same list.
    for (const bool inPass : {false, true})
    {
        SCOPED_TRACE(inPass ? "in a pass" : "alone");
        // A fresh root in each run, released at the end of it, so the two runs share no devices.
        const shared_ptr<Root> root = Root::make();
        const shared_ptr<Core::Device> controller =
            add(root, ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "C:1",
                {{ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA}});
        const shared_ptr<Core::Device> volume =
            add(controller, ATTR_VALUE_TYPE_STORAGE_VOLUME, "SV:1", Volume);
        // PD:1 matches by trimmed model and serial number, PD:2 by WWID 600A, and PD:4 (one level
        // down, in the cage) by both; PD:3 differs in serial number and PD:5 has no model, so
        // three drives are expected.
        add(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:1",
            {{ATTR_NAME_DRIVE_MODEL, "SIMSTOR SD-1200 "}, {ATTR_NAME_SERIAL_NUMBER, "SN01 "}});
        add(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:2", {{ATTR_NAME_WWID, "600A"}});
        add(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:3",
            {{ATTR_NAME_DRIVE_MODEL, "SIMSTOR SD-1200"}, {ATTR_NAME_SERIAL_NUMBER, "SN02"}});
        const shared_ptr<Core::Device> cage = add(controller, ATTR_VALUE_TYPE_DRIVE_CAGE, "DC:1", {});
        add(cage, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:4",
            {{ATTR_NAME_DRIVE_MODEL, "SIMSTOR SD-1200"},
             {ATTR_NAME_SERIAL_NUMBER, " SN01"},
             {ATTR_NAME_WWID, "600A"}});
        add(cage, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:5", {{ATTR_NAME_SERIAL_NUMBER, "SN01"}});

        // An optional so that the pass exists only in the second run; emplace constructs it before
        // the visit.
        std::optional<Core::AssociationPass> pass;
        if (inPass)
        {
            pass.emplace();
        }
        Operations::AssociationStorageVolumeDevice operation;
        EXPECT_TRUE(operation.visit(*volume).isSuccess());

        // A vector and not a set, so both order and duplicates count: PD:4, found twice, must
        // appear once and after PD:1 and PD:2.
        std::vector<std::string> linked;
        const shared_ptr<Core::DeviceAssociation> association =
            volume->GetAssociation(ASSOCIATION_STORAGE_VOLUME_DEVICE);
        ASSERT_TRUE(association);
        for (auto it = association->devicesBegin(); it != association->devicesEnd(); ++it)
        {
            linked.push_back(static_cast<const Node&>(**it).key());
        }
        EXPECT_EQ(linked, (std::vector<std::string>{"PD:1", "PD:2", "PD:4"}))
            << "PD:3 has another serial number, PD:5 no model";
        // Ends the pass before the tree is released; in the first run the optional is empty and
        // reset does nothing.
        pass.reset();
        release(root);
    }
}

// Box index 3 on the remote volume must reach EAC:2 only: EAC:1 carries index 2 and EAC:3 has no
// index attribute at all.
TEST(RemoteVolumeAssociation, LinksTheExternalControllerOfTheSameBoxIndex)
{
    const shared_ptr<Root> root = Root::make();
    const shared_ptr<Core::Device> controller = add(root, ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "C:1", {});
    const shared_ptr<Core::Device> volume =
        add(controller, ATTR_VALUE_TYPE_REMOTE_VOLUME, "RV:1", {{ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, "3"}});
    add(controller, ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, "EAC:1",
        {{ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, "2"}});
    add(controller, ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, "EAC:2",
        {{ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, "3"}});
    add(controller, ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, "EAC:3", {});

    Operations::AssociationRemoteVolumeExternalController operation;
    EXPECT_TRUE(operation.visit(*volume).isSuccess());
    EXPECT_EQ(members(volume, ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER), std::set<std::string>{"EAC:2"});
    release(root);
}

// One row of the spare filter test: the controller's logical drive count, the child's device type
// and drive type, and the unavailable reason the filter must give.
struct SpareFilterCase
{
    const char* name;
    const char* logicalDriveCount; // nullptr: absent
    const char* type;
    const char* driveType;
    const char* reason; // nullptr: available
};

void PrintTo(const SpareFilterCase& filterCase, std::ostream* out)
{
    *out << filterCase.name;
}

// A drive passes only when its controller's count is a nonzero number and it is a physical drive
// of the spare type; an absent, zero or empty count gives the not-configured reason, while a data
// drive or a tape device under a configured controller gives the not-applicable reason.
const SpareFilterCase SpareFilterCases[] = {
    {"ConfiguredControllerSpare", "2", ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_DRIVE_TYPE_SPARE, nullptr},
    {"NoLogicalDriveCount", nullptr, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_DRIVE_TYPE_SPARE,
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED},
    {"ZeroLogicalDrives", "0", ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_DRIVE_TYPE_SPARE,
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED},
    {"EmptyLogicalDriveCount", "", ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_DRIVE_TYPE_SPARE,
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED},
    {"DataDrive", "1", ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_DRIVE_TYPE_DATA,
     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
    {"NotADrive", "1", ATTR_VALUE_TYPE_TAPE_DRIVE, ATTR_VALUE_DRIVE_TYPE_SPARE,
     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
};

class ActiveSpareFilter : public ::testing::TestWithParam<SpareFilterCase>
{
};

TEST_P(ActiveSpareFilter, SearchesFromSparesOfConfiguredControllersOnly)
{
    const SpareFilterCase& filterCase = GetParam();
    const shared_ptr<Root> root = Root::make();
    Attributes controllerAttributes;
    // A null count leaves the attribute unset, while an empty string sets it to empty text; the
    // cases keep these apart.
    if (filterCase.logicalDriveCount != nullptr)
    {
        controllerAttributes[ATTR_NAME_LOGICAL_DRIVE_COUNT] = filterCase.logicalDriveCount;
    }
    const shared_ptr<Core::Device> controller =
        add(root, ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "C:1", controllerAttributes);
    const shared_ptr<Core::Device> drive =
        add(controller, filterCase.type, "PD:1", {{ATTR_NAME_DRIVE_TYPE, filterCase.driveType}});

    const Core::FilterReturn verdict =
        Operations::AssociationPhysicalDrivePhysicalDrive().pFilter()->apply(drive);
    if (filterCase.reason == nullptr)
    {
        EXPECT_TRUE(verdict.isAllowed());
    }
    else
    {
        EXPECT_FALSE(verdict.isAllowed());
        EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON), filterCase.reason);
    }
    release(root);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActiveSpareFilter, ::testing::ValuesIn(SpareFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
