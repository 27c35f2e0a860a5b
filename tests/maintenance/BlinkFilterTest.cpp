// When blinking is offered: the controller above the device, its activation,
// adapter type and modes, and the mode of the port a drive hangs on.
#include "core/TestDevices.h"

#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/associate/AssociationPortDevice.h"
#include "operations/write/WriteDeviceBlink.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

using Common::shared_ptr;
using CoreTest::Node;
using CoreTest::Root;
using Attributes = std::map<std::string, std::string>;

struct FilterCase
{
    const char* name;
    Attributes controller;
    const char* device; // "drive on HBA port", "drive on RAID port", "enclosure", "array", "drive below HBA"
    const char* reason; // nullptr: available
    const char* comment;
};

// Google Test picks up this overload and prints the case by its name in failure messages, instead
// of dumping the struct's bytes.
void PrintTo(const FilterCase& filterCase, std::ostream* out)
{
    *out << filterCase.name;
}

// Raid carries only the array adapter type. Mixed adds mixed-mode support, which makes the verdict
// for a drive depend on the mode of the port it is associated with: the HBA-port drive is refused
// and the RAID-port drive is allowed.
const Attributes Raid{{ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_OSTREL_ARRAY}};
const Attributes Mixed{{ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_OSTREL_ARRAY},
                       {ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE}};

// Takes the map by value, so the shared Raid and Mixed constants stay unchanged and each case gets
// its own copy with one attribute set or overwritten. Nested calls add two attributes, as in
// ControllerInHbaModeWithLedSupport.
Attributes with(Attributes attributes, const char* name, const char* value)
{
    attributes[name] = value;
    return attributes;
}

// Each row names the device to filter by a key of the devices map in the test, so a device string
// here must match one of those keys exactly. A null reason means the blink must be allowed. For
// example, an activation status of flushing refuses with the activation reason, while
// initiate-pending is allowed. In AnotherAdapterType the adapter type is a plain string literal,
// so it differs from the array adapter type value.
const FilterCase FilterCases[] = {
    {"DriveBelowAHostBusAdapter", Raid, "drive below HBA", ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
     "Parent controller not found - probably an HBA."},
    {"RaidControllerDrive", Raid, "drive on HBA port", nullptr, nullptr},
    {"RunningActivation", with(Raid, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_FLUSHING), "array",
     ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE, nullptr},
    {"PendingActivation", with(Raid, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING), "array",
     nullptr, nullptr},
    {"AnotherAdapterType",
     {{ATTR_NAME_ADAPTER_TYPE, "ATTR_VALUE_ADAPTER_TYPE_OTHER"}},
     "array",
     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
     "Top level device must be a Ostrel RAID/HBA controller or support HBA mode blinking."},
    {"ControllerInHbaMode", with(Raid, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA), "array",
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE, "Cannot blink LEDs in HBA mode"},
    {"ControllerInHbaModeWithLedSupport",
     with(with(Raid, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA),
          ATTR_NAME_HBA_MODE_LED_SUPPORT, ATTR_VALUE_HBA_MODE_LED_SUPPORT_TRUE),
     "drive on HBA port", nullptr, nullptr},
    {"ControllerGoingToHbaMode",
     with(Raid, ATTR_NAME_PENDING_CONTROLLER_MODE, ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA), "array",
     ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_PENDING_HBA_MODE, nullptr},
    {"MixedDriveOnHbaPort", Mixed, "drive on HBA port", ATTR_VALUE_UNAVAILABLE_REASON_PORT_IN_HBA_MODE,
     "Device is connected to HBA mode port"},
    {"MixedDriveOnRaidPort", Mixed, "drive on RAID port", nullptr, nullptr},
    {"MixedEnclosure", Mixed, "enclosure", ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN_PORT_MODE,
     "Cannot determine mode for associated port."},
    {"MixedArray", Mixed, "array", nullptr, nullptr},
    {"MixedWithLedSupport", with(Mixed, ATTR_NAME_HBA_MODE_LED_SUPPORT, ATTR_VALUE_HBA_MODE_LED_SUPPORT_TRUE),
     "drive on HBA port", nullptr, nullptr},
};

// Google Test builds a new fixture for each case, so each case gets its own root from the member
// initializer and builds its own tree.
class BlinkFilter : public ::testing::TestWithParam<FilterCase>
{
protected:
    // Creates a Node of the given type and key, copies every attribute onto it, then attaches it
    // to the parent. A refused addDevice marks the test failed but does not stop it, and the
    // device is still returned. Because the new device is returned, calls can nest, as in the
    // drive below HBA entry.
    shared_ptr<Core::Device> add(const shared_ptr<Core::Device>& parent, const char* type,
                                 const std::string& key, const Attributes& attributes = {})
    {
        shared_ptr<Core::Device> device(new Node(type, key));
        for (const auto& [name, value] : attributes)
        {
            device->setAttribute(Core::Attribute(name, value));
        }
        EXPECT_TRUE(parent->addDevice(device));
        return device;
    }

    // Clears the associations made under the root, discarding their results, and only then
    // releases the root, so the next case starts from a new tree.
    void TearDown() override
    {
        Common::list<Core::OperationReturn> results;
        m_root->ClearAssociations(results, true);
        m_root->release();
    }

    shared_ptr<Root> m_root = Root::make();
};

TEST_P(BlinkFilter, Verdict)
{
    const FilterCase& filterCase = GetParam();
    // The case's attributes go only on the controller. The two ports differ only in their port
    // mode attribute, and both drives hang directly under the controller.
    const shared_ptr<Core::Device> controller =
        add(m_root, ATTR_VALUE_TYPE_ARRAY_CONTROLLER, "AC:1", filterCase.controller);
    const shared_ptr<Core::Device> raidPort = add(controller, ATTR_VALUE_TYPE_PORT, "Port:0",
                                                  {{ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_OSTRELARRAY}});
    const shared_ptr<Core::Device> hbaPort =
        add(controller, ATTR_VALUE_TYPE_PORT, "Port:1", {{ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_HBA}});
    const shared_ptr<Core::Device> onHba = add(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:1");
    const shared_ptr<Core::Device> onRaid = add(controller, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:2");
    // Links each drive to a port so the filter can look up that port's mode. The enclosure and the
    // array get no link, which is why MixedEnclosure is refused with the unknown port mode reason.
    Operations::AssociationPortDevice links;
    links.associate(ASSOCIATION_PORT_DEVICE, onHba, hbaPort);
    links.associate(ASSOCIATION_PORT_DEVICE, onRaid, raidPort);
    // All five devices are built for every case, even though only one is filtered. The HBA is a
    // sibling of the controller under the root, so PD:3 has no array controller above it. map::at
    // throws on a device key that is not in this map.
    const std::map<std::string, shared_ptr<Core::Device>> devices{
        {"drive on HBA port", onHba},
        {"drive on RAID port", onRaid},
        {"enclosure", add(controller, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, "SE:1")},
        {"array", add(controller, ATTR_VALUE_TYPE_ARRAY, "A:0")},
        {"drive below HBA",
         add(add(m_root, ATTR_VALUE_TYPE_HBA, "HBA:1"), ATTR_VALUE_TYPE_PHYSICAL_DRIVE, "PD:3")}};

    // Only the filter of a default-constructed WriteDeviceBlink is applied; the operation itself
    // is never performed.
    const Core::FilterReturn verdict =
        Operations::WriteDeviceBlink().pFilter()->apply(devices.at(filterCase.device));
    if (filterCase.reason == nullptr)
    {
        EXPECT_TRUE(verdict.isAllowed());
        return;
    }
    EXPECT_FALSE(verdict.isAllowed());
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON), filterCase.reason);
    // A case with a reason but no comment checks only the reason.
    if (filterCase.comment != nullptr)
    {
        EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT), filterCase.comment);
    }
}

// The generated name becomes part of the test name, so each case name must be unique and usable as
// an identifier.
INSTANTIATE_TEST_SUITE_P(Cases, BlinkFilter, ::testing::ValuesIn(FilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
