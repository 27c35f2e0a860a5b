/*
 * Tests discovery under a root whose simulated machine is loaded from the discovery profile. It
 * checks the order and type of the children, each controller's attributes, host bus adapter
 * attributes, and that a second re-enumeration keeps the same device objects. It also checks how
 * the allowed-controller mask and the generic-controller capability decide which adapters become
 * controllers. ProfileDiscovery maps every child back to its simulated adapter, and layout turns
 * the children into "prefix adapter" strings that tests compare whole. RootOperations checks that
 * the root's setting operations appear only after being allowed by name, and that performing them
 * changes what the next re-enumeration finds.
 */
#include "RootDiscovery.h"
#include "KeptPrototypeLists.h"

#include "common/NumberConversion.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/discover/ControllerIdentification.h"
#include "platform/sim/DiscoveryProfile.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;

// Helpers here read the simulated adapters through m_machine and the discovered devices through
// children(), so they give meaningful results only after reenumerate.
class ProfileDiscovery : public OperationsTest::RootDiscoveryTest
{
protected:
    ProfileDiscovery() : RootDiscoveryTest(Platform::Sim::discoveryProfileJson()) {}

    // The simulated adapter a child stands for, found by its PCI bus, or
    // without one (a controller that is not OK reports no location) by its
    // driver version.
    std::string adapterOf(const Device& child) const
    {
        for (const auto& adapter : m_machine.machine().adapters())
        {
            const auto& v = adapter->driverVersion;
            const std::string version = std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                                        std::to_string(v.build) + "." + std::to_string(v.release);
            // A child that has a PCI bus is matched by bus alone; the driver version is compared
            // only when the bus attribute is absent, so the first adapter in the machine's list
            // with that version wins.
            if (child.hasAttribute(ATTR_NAME_PCI_BUS)
                    ? child.getAttributeString(ATTR_NAME_PCI_BUS) == Common::uintToString(adapter->pciBus)
                    : child.getAttributeString(ATTR_NAME_DRIVER_VERSION) == version)
            {
                return adapter->id;
            }
        }
        // No adapter matched; "?" then shows up in layout and makes child() report a failure.
        return "?";
    }

    // Each child as its type's unique-id prefix and its adapter, in order.
    std::vector<std::string> layout() const
    {
        std::vector<std::string> result;
        for (const auto& child : children())
        {
            const std::string id = child->GetUniqueId();
            // Keeps the unique id up to its first colon, so an id starting "AC:" for adapter raid5
            // gives "AC raid5". An id with no colon is kept whole, since find returns npos and
            // substr then takes everything.
            result.push_back(id.substr(0, id.find(':')) + " " + adapterOf(*child));
        }
        return result;
    }

    // The controller name the identification gives the adapter's model.
    std::string modelName(const std::string& adapterId) const
    {
        // Each identifier packs the 16-bit vendor into the high half and the 16-bit id into the
        // low half of an unsigned. The shift binds tighter than the or, so vendor 0x1234 and id
        // 0x0001 give 0x12340001, which uintToString turns into text for the lookup.
        const auto& adapter = m_machine.adapter(adapterId);
        return Operations::lookupControllerName(
            Common::uintToString(static_cast<unsigned>(adapter.subsystemVendor) << 16 | adapter.subsystemId),
            Common::uintToString(static_cast<unsigned>(adapter.pciVendor) << 16 | adapter.pciDevice));
    }

    // Returns the first child whose adapter matches. With no match it records a non-fatal failure
    // and returns an empty pointer, so callers ASSERT_TRUE before dereferencing it.
    shared_ptr<Device> child(const std::string& adapterId) const
    {
        for (const auto& device : children())
        {
            if (adapterOf(*device) == adapterId)
            {
                return device;
            }
        }
        ADD_FAILURE() << "no device for " << adapterId;
        return shared_ptr<Device>();
    }
};

TEST_F(ProfileDiscovery, ControllersInLocationOrderThenHostBusAdapters)
{
    // Without a re-enumeration the root has no children to lay out.
    reenumerate();
    // No slot sorts as S:0; S:10 sorts before S:2. The unnamed model and the
    // unknown driver are host bus adapters.
    EXPECT_EQ(layout(),
              (std::vector<std::string>{"AC raid5", "AC raid1", "FAC raid4", "FAC raid7", "FAC raid2",
                                        "FAC raid3", "HBA hba1", "HBA nvme1", "HBA raid6", "HBA other1"}));
}

TEST_F(ProfileDiscovery, ControllerAttributesFollowTheirAdapter)
{
    reenumerate();
    // One row per controller adapter, in the order layout lists them; only adapters discovered as
    // controllers appear here.
    struct Expected
    {
        const char* adapter;
        const char* slot;
        // A controller that answers is read by the controller information
        // reading, which finds it OK.
        const char* status;
        const char* lockupCode;
        bool firmware;
        // The operating system reports where the controller is.
        bool located;
    };
    const Expected expected[] = {
        {"raid5", ATTR_VALUE_SLOT_UNKNOWN, ATTR_VALUE_STATUS_OK, "", true, true},
        {"raid1", "1", ATTR_VALUE_STATUS_OK, "", true, true},
        {"raid4", "10", ATTR_VALUE_STATUS_COMMUNICATION_FAILED, "", false, true},
        {"raid7", "11", ATTR_VALUE_STATUS_SYS_PQI_DRIVER_CONFLICT, "", false, true},
        {"raid2", "2", ATTR_VALUE_STATUS_LOCKED_UP, "2989", false, false},
        {"raid3", "3", ATTR_VALUE_STATUS_OFFLINE, "", false, false},
    };
    // SCOPED_TRACE tags every failure inside the loop with the adapter id, so a mismatch names the
    // row it came from.
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.adapter);
        const shared_ptr<Device> device = child(e.adapter);
        ASSERT_TRUE(device);
        const auto& adapter = m_machine.adapter(e.adapter);
        const std::string name = modelName(e.adapter);
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_NAME), name);
        // Controllers of the Quivel firmware family report slot "0b" whatever the table row says,
        // so the expected slot is chosen from the looked-up model name.
        const std::string slot =
            Operations::getControllerFirmwareFamily(name) == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL
                ? "0b"
                : e.slot;
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_SLOT), slot);
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_STATUS), e.status);
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE), e.lockupCode);
        EXPECT_EQ(device->hasAttribute(ATTR_NAME_FIRMWARE_VERSION), e.firmware);
        if (e.firmware)
        {
            // The firmware version is the first four characters of the adapter's revision string.
            EXPECT_EQ(device->getAttributeString(ATTR_NAME_FIRMWARE_VERSION), adapter.revision.substr(0, 4));
        }
        // A controller under a driver it cannot use is named by the driver's
        // service.
        const bool wrongDriver = std::string(e.status) == ATTR_VALUE_STATUS_SYS_PQI_DRIVER_CONFLICT;
        // Only the driver-conflict status switches the expected driver name to the adapter's
        // service.
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_DRIVER_NAME),
                  wrongDriver ? adapter.service : adapter.driverName);
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_BUS_TYPE), ATTR_VALUE_BUS_TYPE_PCI);
        EXPECT_EQ(device->hasAttribute(ATTR_NAME_PCI_BUS), e.located);
        // Eight hex digits plus the terminating zero. %04X pads each half to four upper-case
        // digits, so vendor 0x103C with id 0x3241 gives "103C3241".
        char hex[9];
        std::snprintf(hex, sizeof(hex), "%04X%04X", adapter.subsystemVendor, adapter.subsystemId);
        EXPECT_EQ(device->getAttributeString(ATTR_NAME_SUBSYSTEM_ID_HEX), hex);
        // The same packing modelName uses, turned into text by uintToString.
        EXPECT_EQ(
            device->getAttributeString(ATTR_NAME_SUBSYSTEM_ID),
            Common::uintToString(static_cast<unsigned>(adapter.subsystemVendor) << 16 | adapter.subsystemId));
        EXPECT_FALSE(device->getAttributeString(ATTR_NAME_MARKETING_NAME).empty());
    }
}

TEST_F(ProfileDiscovery, HostBusAdapterAttributesComeFromTheirDevicePath)
{
    reenumerate();
    const shared_ptr<Device> hba = child("hba1");
    ASSERT_TRUE(hba);
    // hba1 is taken through CSMI, so its slot and node path come from that adapter, and it has no
    // PCI domain attribute.
    EXPECT_EQ(hba->getAttributeString(ATTR_NAME_ADAPTER_TYPE), ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    EXPECT_EQ(hba->getAttributeString(ATTR_NAME_SLOT), "7");
    EXPECT_FALSE(hba->hasAttribute(ATTR_NAME_PCI_DOMAIN)) << "CSMI reports no domain";
    EXPECT_EQ(hba->getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
    EXPECT_EQ(hba->getAttributeString(ATTR_NAME_DEVICE_NODE_NAME), m_machine.adapter("hba1").nodePath);
    EXPECT_FALSE(hba->getAttributeString(ATTR_NAME_FIRMWARE_VERSION).empty());

    const shared_ptr<Device> nvme = child("nvme1");
    ASSERT_TRUE(nvme);
    EXPECT_EQ(nvme->getAttributeString(ATTR_NAME_ADAPTER_TYPE), ATTR_VALUE_ADAPTER_TYPE_NVME);
    // An NVMe adapter carries no HBA name, and its marketing name is the adapter's own
    // description.
    EXPECT_FALSE(nvme->hasAttribute(ATTR_NAME_HBA_NAME));
    EXPECT_EQ(nvme->getAttributeString(ATTR_NAME_MARKETING_NAME), m_machine.adapter("nvme1").description);

    const shared_ptr<Device> other = child("other1");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->getAttributeString(ATTR_NAME_ADAPTER_TYPE), ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA);
    // An adapter of no known kind falls back to the generic HBA type with this fixed marketing
    // name.
    EXPECT_EQ(other->getAttributeString(ATTR_NAME_MARKETING_NAME), "Simulated Block Adapter");
}

TEST_F(ProfileDiscovery, ASecondReenumerationKeepsEveryUniqueId)
{
    reenumerate();
    // Records both the ids and the raw object addresses from the first pass, so the second pass
    // can be checked for identity as well as for equal ids.
    std::vector<std::string> first;
    std::vector<Device*> objects;
    for (const auto& device : children())
    {
        first.push_back(device->GetUniqueId());
        objects.push_back(device.get());
    }
    reenumerate();
    std::vector<std::string> second;
    for (const auto& device : children())
    {
        second.push_back(device->GetUniqueId());
    }
    EXPECT_EQ(second, first);
    // Bounded by both sizes so that a tree that shrank fails on the id comparison above instead of
    // indexing past the end. children() is rebuilt for each check.
    for (std::size_t i = 0; i < objects.size() && i < children().size(); ++i)
    {
        EXPECT_EQ(children()[i].get(), objects[i])
            << "the device found again stays in the tree: " << first[i];
    }
}

// The adapter sets that the allowed-controller mask and the GENERIC_CONTROLLER
// word admit.
struct AdmissionCase
{
    // Used as the gtest parameter name, so it must be a valid, unique identifier.
    const char* name;
    // Controller models, by the adapter that has them, the mask lists.
    const char* maskType; // nullptr: the mask as at load
    // The entry "generic" stands for the generic controller name itself rather than an adapter.
    std::vector<std::string> listedModelsOf;
    // The state the GenericController capability word is set to before re-enumerating.
    bool generic;
    // The layout expected after re-enumeration, in the same "prefix adapter" form that layout()
    // produces.
    std::vector<std::string> layout;
};

// Lets gtest print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const AdmissionCase& c)
{
    return out << c.name;
}

class Admission : public ProfileDiscovery, public ::testing::WithParamInterface<AdmissionCase>
{
};

TEST_P(Admission, TheMaskAndTheGenericWordDecideWhichControllersAreTaken)
{
    const AdmissionCase& c = GetParam();
    // Both settings are applied before reenumerate, because they affect only what discovery takes
    // from then on.
    Core::setCapabilityEnabled(Core::CapabilityMaskWord::GenericController, c.generic);
    // A null mask type leaves the mask as it was at load, so the listed models are ignored.
    if (c.maskType)
    {
        Common::StringList names(false);
        for (const std::string& adapter : c.listedModelsOf)
        {
            // Each adapter id is turned into the controller name the identification gives its
            // model, the same name discovery checks against the mask.
            names.add(adapter == "generic" ? std::string(ATTR_VALUE_CONTROLLER_NAME_GENERIC)
                                           : modelName(adapter));
        }
        Operations::AllowedControllerMask::replace(c.maskType, names);
    }
    reenumerate();
    EXPECT_EQ(layout(), c.layout);
    if (c.generic)
    {
        const auto device = child("raid6");
        ASSERT_TRUE(device);
        // The names are checked only when raid6 was taken as a controller, that is, when its
        // unique id starts with "AC:". In GenericNameRefused it stays an HBA and the check is
        // skipped.
        if (device->GetUniqueId().rfind("AC:", 0) == 0)
        {
            EXPECT_EQ(device->getAttributeString(ATTR_NAME_CONTROLLER_NAME),
                      ATTR_VALUE_CONTROLLER_NAME_GENERIC);
            EXPECT_EQ(device->getAttributeString(ATTR_NAME_MARKETING_NAME), "Ostrel RAID/HBA Controller");
        }
    }
}

// The cases compare against the AtLoad layout. The generic word alone moves raid6 from HBA to AC.
// Refusing the generic name undoes that. Enabled or disabled masks turn the adapters they exclude
// into HBAs, and an enabled mask with no names excludes every controller.
INSTANTIATE_TEST_SUITE_P(
    Cases, Admission,
    ::testing::Values(AdmissionCase{"AtLoad",
                                    nullptr,
                                    {},
                                    false,
                                    {"AC raid5", "AC raid1", "FAC raid4", "FAC raid7", "FAC raid2",
                                     "FAC raid3", "HBA hba1", "HBA nvme1", "HBA raid6", "HBA other1"}},
                      AdmissionCase{"GenericNamesTheUnknownModel",
                                    nullptr,
                                    {},
                                    true,
                                    {"AC raid5", "AC raid1", "FAC raid4", "FAC raid7", "FAC raid2",
                                     "FAC raid3", "AC raid6", "HBA hba1", "HBA nvme1", "HBA other1"}},
                      AdmissionCase{"GenericNameRefused",
                                    ATTR_VALUE_MASK_TYPE_DISABLED,
                                    {"generic"},
                                    true,
                                    {"AC raid5", "AC raid1", "FAC raid4", "FAC raid7", "FAC raid2",
                                     "FAC raid3", "HBA hba1", "HBA nvme1", "HBA raid6", "HBA other1"}},
                      AdmissionCase{"ARefusedModelBecomesAHostBusAdapter",
                                    ATTR_VALUE_MASK_TYPE_DISABLED,
                                    {"raid1"},
                                    false,
                                    {"FAC raid4", "FAC raid2", "FAC raid3", "HBA hba1", "HBA nvme1",
                                     "HBA raid1", "HBA raid5", "HBA raid6", "HBA raid7", "HBA other1"}},
                      AdmissionCase{"OnlyTheListedModel",
                                    ATTR_VALUE_MASK_TYPE_ENABLED,
                                    {"raid2"},
                                    false,
                                    {"FAC raid4", "FAC raid2", "HBA hba1", "HBA nvme1", "HBA raid1",
                                     "HBA raid3", "HBA raid5", "HBA raid6", "HBA raid7", "HBA other1"}},
                      AdmissionCase{"AnEnabledMaskWithoutNamesTakesNoController",
                                    ATTR_VALUE_MASK_TYPE_ENABLED,
                                    {},
                                    false,
                                    {"HBA hba1", "HBA nvme1", "HBA raid1", "HBA raid2", "HBA raid3",
                                     "HBA raid4", "HBA raid5", "HBA raid6", "HBA raid7", "HBA other1"}}),
    [](const ::testing::TestParamInfo<AdmissionCase>& info) { return std::string(info.param.name); });

} // namespace

namespace
{

// Runs with the same profile as ProfileDiscovery; the only addition is the kept lists member,
// which allows the root's settings by name.
class RootOperations : public ProfileDiscovery
{
protected:
    // The root's settings are allowed by name for this test only.
    OperationsTest::KeptPrototypeLists m_keptLists;
};

// The root offers its setting operations once a client allows them by name;
// performed by name they change what the next re-enumeration finds.
TEST_F(RootOperations, TheRootOffersItsSettingsOnceAllowedByName)
{
    reenumerate();
    // Before the operations are allowed by name, the root does not offer them even after
    // re-enumeration.
    EXPECT_FALSE(m_root->hasOperation(OPERATION_WRITE_SET_CAPABILITY_MASK));
    Core::allowOperation(ATTR_VALUE_TYPE_MOD_ROOT, OPERATION_WRITE_SET_CAPABILITY_MASK);
    Core::allowOperation(ATTR_VALUE_TYPE_MOD_ROOT, OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY);
    // Allowing them is not enough on its own; the root lists the operations only after the next
    // re-enumeration.
    reenumerate();
    ASSERT_TRUE(m_root->hasOperation(OPERATION_WRITE_SET_CAPABILITY_MASK));
    ASSERT_TRUE(m_root->hasOperation(OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY));

    // Turns on the generic-controller word, so the unknown model raid6 can become a controller.
    auto mask = m_root->getOperation(OPERATION_WRITE_SET_CAPABILITY_MASK);
    mask->setArgument(ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER,
                      ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_ENABLE);
    EXPECT_TRUE(m_root->PerformOperation(mask).isSuccess());
    auto allowed = m_root->getOperation(OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY);
    // An enabled mask that lists only the generic name, so every named model is refused and only
    // raid6 is taken as a controller.
    allowed->setArgument(ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_ENABLED);
    allowed->setArgument(ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_GENERIC);
    EXPECT_TRUE(m_root->PerformOperation(allowed).isSuccess());

    // The devices that stay HBAs keep their places, and raid6 now appears as AC. The adapters that
    // lost their controller role come back as HBAs after the kept ones, in the order discovery
    // found them.
    reenumerate();
    // Devices found again keep their places; the ones new to the tree follow
    // in the order they were found.
    EXPECT_EQ(layout(),
              (std::vector<std::string>{"HBA hba1", "HBA nvme1", "HBA other1", "AC raid6", "HBA raid1",
                                        "HBA raid2", "HBA raid3", "HBA raid4", "HBA raid5", "HBA raid7"}));
}

} // namespace
