// The port information reading: a RAID controller's connector attributes
// read again for one port, from the same replies as the port discovery.
#include "HealthPortsTest.h"

#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/Fault.h"

#include <gtest/gtest.h>

namespace
{

using Common::shared_ptr;
using Core::Device;
namespace Sim = Platform::Sim;
using Attributes = std::map<std::string, std::string>;

// Two internal connectors (one with a rate limit and the boot flag) and two
// external ones (one with its own SAS address and a managed cable) of a
// mixed-mode controller that limits rates.
constexpr const char* Connectors = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController", "sasAddress": "3000000000000100",
    "controller": {"mode": "mixed", "portModes": [0, 1, 2, 1], "portRateLimits": true},
    "ports": [{"name": "2I", "phys": 4, "rateLimit": 9, "boot": true},
              {"name": "1I", "phys": 4},
              {"name": "1E", "phys": 4, "sasAddress": "30000000000001A0",
               "cable": {"state": 1, "partNumber": "CBL-2M", "revision": "B1", "serialNumber": "CS0001",
                         "length": 200}},
              {"name": "2E", "phys": 4}]
  }]
})";

// What the port reading publishes (the discovery's names and places left
// out).
constexpr const char* ConnectorAttributes[] = {
    ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT, ATTR_NAME_SAS_ADDRESS,
    ATTR_NAME_PORT_CONNECTION_NUMBER,  ATTR_NAME_PORT_MODE,
    ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_NAME_MANAGED_CABLE_PARTNO,
    ATTR_NAME_PORT_IS_BOOT_CONNECTOR,
};

Attributes connectorOf(const shared_ptr<Device>& port)
{
    return HealthPortsTest::attributesAmong(*port, ConnectorAttributes);
}

class PortInfo : public HealthPortsTest::Fixture
{
protected:
    PortInfo() : Fixture(Connectors) {}

    // The controller's port of that number.
    shared_ptr<Device> port(unsigned number) const
    {
        for (const shared_ptr<Device>& found : devicesOfType(ATTR_VALUE_TYPE_PORT))
        {
            if (found->attributeEquals(ATTR_NAME_PORT_ID, std::to_string(number)))
            {
                return found;
            }
        }
        ADD_FAILURE() << "no port " << number;
        return shared_ptr<Device>();
    }

    Sim::AdapterPort& simPort(const std::string& name) const
    {
        for (Sim::AdapterPort& candidate : m_machine.adapter("raid1").ports)
        {
            if (candidate.name == name)
            {
                return candidate;
            }
        }
        throw std::runtime_error("no port " + name);
    }
};

// What the controller reports now is what the port shows after the read:
// external entries are found by the port id less the internal count.
TEST_F(PortInfo, ReadsTheConnectorsStateNowFromItsOwnEntry)
{
    reenumerate();
    EXPECT_EQ(connectorOf(port(0)),
              (Attributes{{ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_3GB},
                          {ATTR_NAME_SAS_ADDRESS, "3000000000000100"},
                          {ATTR_NAME_PORT_CONNECTION_NUMBER, "0"},
                          {ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_OSTRELARRAY},
                          {ATTR_NAME_PORT_IS_BOOT_CONNECTOR, ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_TRUE}}));

    simPort("2I").connector.rateLimit = 11;
    simPort("1E").connector.sasAddress = *Sim::addressFromHex("30000000000001B0");
    simPort("1E").connector.cable.reset();
    simPort("2E").connector.cable = Sim::ManagedCable{1, "CBL-1M", "A0", "CS0002", 100};
    for (unsigned number : {0u, 2u, 3u})
    {
        EXPECT_TRUE(perform(port(number), OPERATION_READ_PORT_INFO).isSuccess()) << number;
    }
    EXPECT_EQ(port(0)->getAttributeString(ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT),
              ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_12GB);
    EXPECT_EQ(connectorOf(port(2)),
              (Attributes{{ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE},
                          {ATTR_NAME_SAS_ADDRESS, "30000000000001B0"},
                          {ATTR_NAME_PORT_CONNECTION_NUMBER, "2"},
                          {ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_MIXED},
                          {ATTR_NAME_PORT_IS_BOOT_CONNECTOR, ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE},
                          {ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE}}));
    EXPECT_EQ(connectorOf(port(3)),
              (Attributes{{ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE},
                          {ATTR_NAME_SAS_ADDRESS, "3000000000000100"},
                          {ATTR_NAME_PORT_CONNECTION_NUMBER, "3"},
                          {ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_HBA},
                          {ATTR_NAME_PORT_IS_BOOT_CONNECTOR, ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE},
                          {ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE},
                          {ATTR_NAME_MANAGED_CABLE_PARTNO, "CBL-1M"}}));
}

// Any of the three replies failing is the result, and the port keeps the
// connector attributes it had: nothing is published, nothing removed.
class FailedPortInfoRead : public PortInfo, public ::testing::WithParamInterface<std::uint8_t>
{
};

TEST_P(FailedPortInfoRead, IsAFailureAndKeepsThePortsAttributes)
{
    reenumerate();
    const Attributes before = connectorOf(port(2));
    ASSERT_FALSE(before.empty());
    simPort("1E").connector.sasAddress = *Sim::addressFromHex("30000000000001B0");
    fail("raid1", Sim::RequestKind::Bmic, GetParam());

    const Core::OperationReturn result = perform(port(2), OPERATION_READ_PORT_INFO);
    EXPECT_FALSE(result.isSuccess());
    EXPECT_TRUE(result.hasAttribute(ATTR_NAME_LOW_LEVEL_STATUS));
    EXPECT_EQ(connectorOf(port(2)), before);
    EXPECT_EQ(port(2)->getAttributeString(ATTR_NAME_PORT_NAME), "1E");
    EXPECT_EQ(port(2)->getAttributeString(ATTR_NAME_PORT_LOCATION), ATTR_VALUE_PORT_LOCATION_EXTERNAL);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailedPortInfoRead,
                         ::testing::Values(Sim::Bmic::IdentifyController,
                                           Sim::Bmic::SenseSubsystemInformation,
                                           Sim::ControllerInfo::SenseControllerParameters),
                         [](const ::testing::TestParamInfo<std::uint8_t>& info)
                         {
                             switch (info.param)
                             {
                             case Sim::Bmic::IdentifyController:
                                 return std::string("IdentifyController");
                             case Sim::Bmic::SenseSubsystemInformation:
                                 return std::string("SubsystemInformation");
                             default:
                                 return std::string("ControllerParameters");
                             }
                         });

// A port id with no entry in its connector table (an internal id beyond the
// eight entries, an external id below the internal count) reads nothing
// outside the reply and shows no connector attributes.
TEST_F(PortInfo, PortIdsWithoutAnEntryPublishNothing)
{
    reenumerate();
    const struct
    {
        unsigned number;
        const char* id;
    } cases[] = {{0, "200"}, {1, "8"}, {2, "1"}, {3, "250"}};
    for (const auto& c : cases)
    {
        const shared_ptr<Device> device = port(c.number);
        ASSERT_TRUE(device);
        device->setAttribute(Core::Attribute(ATTR_NAME_PORT_ID, c.id));
        EXPECT_TRUE(device->PerformOperation(device->getOperation(OPERATION_READ_PORT_INFO)).isSuccess())
            << c.id;
        EXPECT_EQ(connectorOf(device), Attributes()) << c.id;
    }
}

} // namespace
