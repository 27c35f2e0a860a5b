// Unique ids and identity of the devices on the road to the SEPs:
// enclosures and SEPs below a controller, below an enclosure and behind a
// CSMI adapter; host bus adapters by their identifying attributes; failed
// and external controllers.

#include "SchemaTestSupport.h"

#include "core/vocabulary/AttributeNames.h"
#include "schema/DriveCage.h"
#include "schema/ExternalArrayController.h"
#include "schema/FailedArrayController.h"
#include "schema/SEP.h"
#include "schema/StorageEnclosure.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using DevicePtr = Common::shared_ptr<Core::Device>;
using SchemaTest::attach;
using SchemaTest::devicePath;
using SchemaTest::make;

// Every SEP built here shares the instance id SEPNODE, so identity between them rests on the
// address. The description defaults to empty.
DevicePtr sep(unsigned index, const std::string& address, const std::string& description = "")
{
    return make<Schema::SEP>(devicePath("SEPNODE", index, address, description), false, "");
}

class EnclosureAndSepIds : public ::testing::Test
{
protected:
    // Declared before m_controller so that it is initialised first, because the controller's
    // initialiser attaches to it.
    DevicePtr m_root = SchemaTest::root();
    DevicePtr m_controller = attach(m_root, SchemaTest::controller("C"));
};

TEST_F(EnclosureAndSepIds, SepIdNamesTheControllerAndItsIndexWhereverItIsFound)
{
    DevicePtr enclosure = attach(m_controller, make<Schema::StorageEnclosure>(2, "SN1", "SN120"));
    DevicePtr inBox = attach(enclosure, sep(4, "CISS:4"));
    DevicePtr other = attach(m_controller, make<Schema::StorageEnclosure>(3, "SN2", "SN230"));
    DevicePtr outside = attach(m_controller, sep(5, "CISS:5"));

    // The enclosure id takes the last constructor argument, SN120, not the serial SN1. A SEP id
    // takes its device index whether the SEP sits in an enclosure or straight under the
    // controller.
    EXPECT_EQ(enclosure->GetUniqueId(), "AC:C,SE:SN120");
    EXPECT_EQ(inBox->GetUniqueId(), "AC:C,S:4");
    EXPECT_EQ(outside->GetUniqueId(), "AC:C,S:5");
    EXPECT_EQ(inBox->getAttributeString(ATTR_NAME_DEVICE_NUMBER), "4");

    // The same SEP found directly below the controller has the same id.
    EXPECT_EQ(attach(other, sep(4, "CISS:4"))->GetUniqueId(), inBox->GetUniqueId());
}

TEST_F(EnclosureAndSepIds, SepBehindACsmiAdapterKeepsItsAddressKey)
{
    DevicePtr adapter = make<Schema::HostBusAdapter>(devicePath("HBA", 0, ""));
    // With the PCI bus as its only identifying attribute, the adapter's part of the id is 5_, as
    // in the PciBusAlone adapter case.
    adapter->setAttribute(Core::Attribute(ATTR_NAME_PCI_BUS, "5"));
    adapter = attach(m_root, adapter);
    DevicePtr enclosure = attach(adapter, make<Schema::StorageEnclosure>(1, "SN", "CSMI:0:1:50DEF100000001"));
    // Held as a raw pointer until it is wrapped in a DevicePtr at its attach, which then owns it.
    auto* held =
        new Schema::SEP(devicePath("SEPNODE", 3, "CSMI:0:1:50DEF100000001"), true, "CSMI:0:1:50DEF100000001");
    DevicePtr csmiSep = attach(enclosure, DevicePtr(held));

    EXPECT_EQ(enclosure->GetUniqueId(), "HBA:5_,SE:CSMI:0:1:50DEF100000001");
    // Behind an adapter, the SEP id keeps the full CSMI address instead of the device index.
    EXPECT_EQ(csmiSep->GetUniqueId(), "HBA:5_,S:CSMI:0:1:50DEF100000001");
    // The address key, not the device index, stays in the id.
    auto* renumbered =
        new Schema::SEP(devicePath("SEPNODE", 9, "CSMI:0:1:50DEF100000001"), true, "CSMI:0:1:50DEF100000001");
    // Index 9 against index 3: identity ignores the index when the address key matches.
    EXPECT_TRUE(renumbered->IsSameDevice(*csmiSep));
    DevicePtr otherEnclosure =
        attach(adapter, make<Schema::StorageEnclosure>(2, "SN2", "CSMI:0:2:50DEF100000002"));
    // Attached under a different enclosure, the renumbered SEP still yields the same id, so the id
    // leaves out the enclosure.
    EXPECT_EQ(attach(otherEnclosure, DevicePtr(renumbered))->GetUniqueId(), csmiSep->GetUniqueId());
}

TEST_F(EnclosureAndSepIds, SepIdentityIsInstanceIdAndProtocolAddress)
{
    DevicePtr existing = attach(m_controller, sep(1, "CISS:1"));
    // The same instance id and address match despite a different index and description. Another
    // address or another instance id does not match.
    EXPECT_TRUE(sep(7, "CISS:1", "another description")->IsSameDevice(*existing));
    EXPECT_FALSE(sep(1, "CISS:2")->IsSameDevice(*existing));
    EXPECT_FALSE(make<Schema::SEP>(devicePath("OTHERNODE", 1, "CISS:1"), false, "")->IsSameDevice(*existing));
}

TEST_F(EnclosureAndSepIds, EnclosureKeepsBoxesAndTakesTheFreshListsOnRefresh)
{
    DevicePtr kept = attach(m_controller, make<Schema::StorageEnclosure>(2, "SN", "KEY"));
    auto& enclosure = dynamic_cast<Schema::StorageEnclosure&>(*kept);
    // Adding the same box twice keeps both entries, and the box attribute then shows 2.
    enclosure.AddBox({2, 0});
    enclosure.AddBox({2, 0});
    enclosure.AddDrivePath("old");
    EXPECT_EQ(enclosure.GetBoxes().size(), 2u);
    EXPECT_EQ(enclosure.getAttributeString(ATTR_NAME_BOX), "2");
    EXPECT_EQ(enclosure.getAttributeString(ATTR_NAME_SERIAL_NUMBER), "SN");

    auto* fresh = new Schema::StorageEnclosure(2, "SN", "KEY");
    fresh->AddDrivePath("new");
    DevicePtr heldSep = sep(1, "CSMI:1");
    fresh->SetSEP(heldSep);
    // addDevice returns false because an enclosure with key KEY is already present. The kept
    // enclosure instead takes the fresh one's lists: its boxes are emptied, its drive paths
    // replaced and the fresh SEP adopted. The temporary DevicePtr owns the fresh object.
    EXPECT_FALSE(m_controller->addDevice(DevicePtr(fresh)));
    EXPECT_TRUE(enclosure.GetBoxes().empty());
    EXPECT_EQ(enclosure.GetDrivePaths().size(), 1u);
    EXPECT_EQ(enclosure.GetDrivePaths().front(), "new");
    EXPECT_EQ(enclosure.GetSEP().get(), heldSep.get());
    // A clone shares the held SEP.
    EXPECT_EQ(dynamic_cast<Schema::StorageEnclosure&>(*enclosure.Clone()).GetSEP().get(), heldSep.get());
}

struct AdapterCase
{
    const char* name;
    std::vector<std::pair<const char*, Core::AttributeValue>> attributes;
    std::string id;
};

std::ostream& operator<<(std::ostream& out, const AdapterCase& c)
{
    return out << c.name;
}

// Builds a list-valued attribute. An empty initializer list gives an empty list, which the
// EmptySasAddressList case turns into HBA: with nothing after the colon.
Core::AttributeValue addresses(std::initializer_list<const char*> texts)
{
    Common::list<Core::AttributeValue> list;
    for (const char* text : texts)
    {
        list.push_back(Core::AttributeValue(text));
    }
    return Core::AttributeValue(list);
}

// Rows run from the strongest identifying attribute to the weakest, and each also sets a weaker
// one that must be ignored. The order is node name (with any IDE channel appended after a colon),
// port WWN, first SAS address, full PCI location joined by underscores, PCI bus alone, device id,
// subsystem id and marketing name. When none is set, a fixed fallback text is used.
const AdapterCase adapterCases[] = {
    {"NodeName",
     {{ATTR_NAME_DEVICE_NODE_NAME, "node-a"}, {ATTR_NAME_WWN_PORT, "W"}, {ATTR_NAME_PCI_BUS, "5"}},
     "HBA:2023312811"},
    {"NodeNameAndIdeChannel",
     {{ATTR_NAME_DEVICE_NODE_NAME, "node-a"}, {ATTR_NAME_DEVICE_IDE_CHANNEL, "1"}},
     "HBA:2023312811:1"},
    {"WorldWideName",
     {{ATTR_NAME_WWN_PORT, "50DEF100"}, {ATTR_NAME_SAS_ADDRESS, addresses({"X"})}},
     "HBA:50DEF100"},
    {"FirstSasAddress",
     {{ATTR_NAME_SAS_ADDRESS, addresses({"A1", "A2"})}, {ATTR_NAME_PCI_BUS, "5"}},
     "HBA:A1"},
    {"EmptySasAddressList", {{ATTR_NAME_SAS_ADDRESS, addresses({})}}, "HBA:"},
    {"PciLocation",
     {{ATTR_NAME_PCI_DOMAIN, "0"},
      {ATTR_NAME_PCI_BUS, "5"},
      {ATTR_NAME_PCI_DEVICE, "0"},
      {ATTR_NAME_PCI_FUNCTION, "1"},
      {ATTR_NAME_DEVICE_ID, "D"}},
     "HBA:0_5_0_1"},
    {"PciBusAlone", {{ATTR_NAME_PCI_BUS, "5"}}, "HBA:5_"},
    {"DeviceId", {{ATTR_NAME_DEVICE_ID, "1234"}, {ATTR_NAME_SUBSYSTEM_ID, "99"}}, "HBA:1234"},
    {"SubsystemId", {{ATTR_NAME_SUBSYSTEM_ID, "99"}, {ATTR_NAME_MARKETING_NAME, "M"}}, "HBA:99"},
    {"MarketingName", {{ATTR_NAME_MARKETING_NAME, "Adapter"}}, "HBA:Adapter"},
    {"Nothing", {}, "HBA::Fallthru:"},
};

class HostBusAdapterId : public ::testing::TestWithParam<AdapterCase>
{
};

TEST_P(HostBusAdapterId, TakesTheFirstIdentifyingAttributeOnly)
{
    Schema::HostBusAdapter adapter(devicePath("HBA", 0, ""));
    for (const auto& [name, value] : GetParam().attributes)
    {
        adapter.setAttribute(Core::Attribute(name, value));
    }
    EXPECT_EQ(adapter.GetUniqueId(), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Rules, HostBusAdapterId, ::testing::ValuesIn(adapterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two adapters on PCI bus 3 with different device ids and different node paths are still one
// device, so identity at one PCI location ignores the PCI ids.
TEST(HostBusAdapterIdentity, AdaptersDifferingOnlyInPciIdsAtOneLocationAreOne)
{
    Schema::HostBusAdapter first(devicePath("HBA", 0, ""));
    Schema::HostBusAdapter second(devicePath("HBA2", 0, ""));
    for (Schema::HostBusAdapter* adapter : {&first, &second})
    {
        adapter->setAttribute(Core::Attribute(ATTR_NAME_PCI_BUS, "3"));
    }
    first.setAttribute(Core::Attribute(ATTR_NAME_DEVICE_ID, "1"));
    second.setAttribute(Core::Attribute(ATTR_NAME_DEVICE_ID, "2"));
    EXPECT_TRUE(first.IsSameDevice(second));
}

TEST_F(EnclosureAndSepIds, FailedAndWorkingControllerOfOneAdapterDiffer)
{
    Schema::FailedArrayController failed("K5");
    // A failed controller's id starts with FAC. It is not the same device as a working controller
    // built with the same name K5.
    EXPECT_EQ(failed.GetUniqueId(), "FAC:K5");
    EXPECT_FALSE(failed.IsSameDevice(*SchemaTest::controller("K5")));
}

// The box index is kept apart from the device index, so that index 3 of box
// 11 and index 31 of box 1 have different ids below one controller.
TEST_F(EnclosureAndSepIds, ExternalControllerIdsNeverCollide)
{
    // Each call attaches a new external controller under C, sets a box index only when one is
    // given, and returns the resulting id.
    const auto external = [&](unsigned index, const char* box)
    {
        DevicePtr device =
            make<Schema::ExternalArrayController>(devicePath("EAC", index, "E" + std::to_string(index)));
        if (box)
        {
            device->setAttribute(Core::Attribute(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, box));
        }
        return attach(m_controller, device)->GetUniqueId();
    };
    // Without a box index the id carries a fixed suffix. With one, the box follows the device
    // index after a colon, so 5:11 and 51:1 stay distinct.
    EXPECT_EQ(external(3, nullptr), "AC:C,EAC:3noRemoteBoxIndex");
    EXPECT_EQ(external(4, "1"), "AC:C,EAC:4:1");
    EXPECT_NE(external(5, "11"), external(51, "1"));
}

// Box 11 of selector 0 and box 1 of selector 10 on one port are two cages
// with two ids.
TEST_F(EnclosureAndSepIds, DriveCageIdsNeverCollide)
{
    DevicePtr enclosure = attach(m_controller, make<Schema::StorageEnclosure>(1, "SN", "SN10"));
    // Box, selector and port are joined by dots, so 11.0 and 1.10 differ where plain concatenation
    // would give 110 for both.
    DevicePtr first = attach(enclosure, make<Schema::DriveCage>(11, 0, "1E", DriveMap()));
    DevicePtr second = attach(enclosure, make<Schema::DriveCage>(1, 10, "1E", DriveMap()));
    EXPECT_EQ(first->GetUniqueId(), "AC:C,DC:11.0.1E");
    EXPECT_EQ(second->GetUniqueId(), "AC:C,DC:1.10.1E");
}

} // namespace
