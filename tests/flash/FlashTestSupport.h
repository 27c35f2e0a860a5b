#pragma once

// Devices and trees for the tests of the operations around a flash.

#include "discovery/EnclosureDiscovery.h"
#include "schema/SchemaTestSupport.h"

#include "common/NumberConversion.h"
#include "core/Capability.h"
#include "core/DeviceSearch.h"
#include "core/Filter.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "platform/Clock.h"
#include "platform/sim/CommandLog.h"
#include "schema/SEP.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace AroundFlashTest
{

using Common::shared_ptr;
using Core::Device;
using Arguments = std::vector<std::pair<std::string, std::string>>;

// Sets the clock's time scale for a scope (0: virtual time advances only by
// what is slept and what requests cost, however slowly the test runs).
class ClockScale
{
public:
    explicit ClockScale(double scale) : m_previous(Platform::Clock::timeScale())
    {
        Platform::Clock::setTimeScale(scale);
    }
    ~ClockScale() { Platform::Clock::setTimeScale(m_previous); }
    ClockScale(const ClockScale&) = delete;
    ClockScale& operator=(const ClockScale&) = delete;

private:
    double m_previous;
};

// Performs a new operation object on the device with the arguments.
template <class Operation>
Core::OperationReturn perform(const shared_ptr<Device>& device, const Arguments& arguments = {})
{
    shared_ptr<Core::DeviceOperation> operation(new Operation());
    for (const auto& [name, value] : arguments)
    {
        operation->setArgument(name, Core::AttributeValue(value));
    }
    return device->PerformOperation(operation);
}

template <class Operation>
Core::FilterReturn verdictOn(const shared_ptr<Device>& device)
{
    return Operation().pFilter()->apply(device);
}

inline std::string reasonOf(const Core::FilterReturn& verdict)
{
    return verdict.isAllowed() ? "allowed" : verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON);
}

// The capability tree as lines: each class with its argument name, instance
// type, range and maximum, each instance with its value and marks, indented
// by depth.
inline void outline(const Core::Capability& node, int depth, std::string& text)
{
    for (auto it = node.childrenBegin(); it != node.childrenEnd(); ++it)
    {
        const Core::Capability& child = **it;
        text += std::string(2 * depth, ' ');
        if (child.hasAttribute(ATTR_NAME_ATTRIBUTE_NAME))
        {
            text += "class " + child.getAttributeString(ATTR_NAME_ATTRIBUTE_NAME) + " " +
                    child.getAttributeString(ATTR_NAME_INSTANCE_TYPE) + " " +
                    child.getAttributeString(ATTR_NAME_INSTANCE_RANGE);
            if (child.hasAttribute(ATTR_NAME_MAXIMUM_VALUE))
            {
                text += " max " + child.getAttributeString(ATTR_NAME_MAXIMUM_VALUE);
            }
        }
        else
        {
            text +=
                "value '" + child.getAttributeString(node.getAttributeString(ATTR_NAME_ATTRIBUTE_NAME)) + "'";
            text += child.hasAttribute(ATTR_NAME_DEFAULT_VALUE) ? " default" : "";
            text += child.hasAttribute(ATTR_NAME_CURRENT_VALUE) ? " current" : "";
        }
        text += "\n";
        outline(child, depth + 1, text);
    }
}

template <class Operation>
std::string capabilityOutline(const shared_ptr<Device>& device)
{
    std::string text;
    outline(*Operation().capability(device), 0, text);
    return text;
}

// Small trees built in memory, for the filters.
inline shared_ptr<Device> healthyController(const shared_ptr<Device>& root)
{
    const shared_ptr<Device> controller = SchemaTest::attach(root, SchemaTest::controller());
    controller->setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK));
    return controller;
}

inline shared_ptr<Device> hostBusAdapter(const shared_ptr<Device>& root, const std::string& adapterType)
{
    const shared_ptr<Device> adapter = SchemaTest::attach(
        root, SchemaTest::make<Schema::HostBusAdapter>(SchemaTest::devicePath("PCI\\HBA", 0, "")));
    adapter->setAttribute(Core::Attribute(ATTR_NAME_ADAPTER_TYPE, adapterType));
    return adapter;
}

inline shared_ptr<Device> sep(const shared_ptr<Device>& parent, unsigned index,
                              const std::string& productId = "", const std::string& revision = "")
{
    const shared_ptr<Device> device = SchemaTest::attach(
        parent,
        SchemaTest::make<Schema::SEP>(SchemaTest::devicePath("PCI\\SEP", index, ""), false, std::string()));
    if (!productId.empty())
    {
        device->setAttribute(Core::Attribute(ATTR_NAME_PRODUCT_ID, productId));
    }
    if (!revision.empty())
    {
        device->setAttribute(Core::Attribute(ATTR_NAME_FIRMWARE_REVISION, revision));
    }
    return device;
}

// The built-in machine after one re-enumeration from the root, with an
// empty command log.
class DiscoveredMachine : public DiscoveryTest::EnclosureDiscoveryTest
{
protected:
    void SetUp() override
    {
        EnclosureDiscoveryTest::SetUp();
        reenumerate();
        machine().log().clear();
    }

    Platform::Sim::Machine& machine() const { return m_machine.machine(); }

    // The SEP of a simulated SEP: below an array controller named by its
    // device index, below a host bus adapter by its SAS address.
    shared_ptr<Device> sepOf(const std::string& adapterId, const std::string& sepId) const
    {
        const shared_ptr<Device> controller = controllerOf(adapterId);
        const bool belowAdapter =
            controller && controller->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA);
        const shared_ptr<Device> device = deviceWithId(
            belowAdapter ? controllerId(adapterId) + ",S:" +
                               Platform::Sim::addressToHex(m_machine.target(sepId).paths.front().sasAddress)
                         : this->sepId(adapterId, sepId));
        EXPECT_TRUE(device) << "no SEP for " << sepId;
        return device;
    }

    std::vector<Platform::Sim::CommandLogEntry> requests(Platform::Sim::RequestKind kind) const
    {
        return machine().log().entries(kind);
    }
};

} // namespace AroundFlashTest
