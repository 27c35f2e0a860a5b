// Re-enumeration of one controller on a client's request: the logical side
// (arrays and logical drives found again, the physical topology kept) and
// the physical side (the controller read again, its enclosures found and
// re-enumerated again), each leaving the devices outside its target as the
// same objects.
#include "maintenance/MaintenanceMachine.h"

#include "commands/DriveMap.h"
#include "core/Capability.h"
#include "operations/write/WriteStorageReenumerate.h"
#include "platform/Clock.h"
#include "platform/sim/ArrayConfigHandlers.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/Machine.h"
#include "schema/Array.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>

namespace
{

using Common::shared_ptr;
using Core::Device;
using MaintenanceTest::MaintenanceMachineTest;

constexpr const char* Machine = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController",
    "ports": [{"name": "1I", "phys": 4}, {"name": "2E", "phys": 4}],
    "enclosures": [
      {"id": "raid1.front", "bays": 4, "ports": ["1I"],
       "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}]},
      {"id": "raid1.shelf", "product": "DE-12", "bays": 4, "ports": ["2E"], "drives": [{"bay": 1}, {"bay": 2}]}],
    "logicalDrives": [{"number": 0, "raid": "1", "drives": ["raid1.front.bay1", "raid1.front.bay2"]}]
  }]
})";

class ReenumerateOnRequest : public MaintenanceMachineTest
{
protected:
    ReenumerateOnRequest() : MaintenanceMachineTest(Machine) {}

    void SetUp() override
    {
        MaintenanceMachineTest::SetUp();
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_REENUMERATE);
        reenumerate();
        m_controller = controllerOf("raid1");
    }

    // Every device below the controller by unique id, with the object.
    std::map<std::string, const Device*> objects(const char* type) const
    {
        std::map<std::string, const Device*> found;
        for (const shared_ptr<Device>& device : devicesOfType(type))
        {
            found[device->GetUniqueId()] = device.get();
        }
        return found;
    }

    Core::OperationReturn reenumerateOnRequest(const char* type)
    {
        const shared_ptr<Core::DeviceOperation> operation =
            m_controller->getOperation(OPERATION_WRITE_REENUMERATE);
        EXPECT_TRUE(operation);
        if (!operation)
        {
            return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        }
        if (type != nullptr)
        {
            operation->setArgument(ATTR_NAME_REENUMERATE_TYPE, Core::AttributeValue(type));
        }
        m_machine.machine().log().clear();
        return m_controller->PerformOperation(operation);
    }

    // Controller commands sent since the request, by opcode.
    std::set<std::uint8_t> bmicOpcodesSent() const
    {
        std::set<std::uint8_t> opcodes;
        for (const auto& entry : m_machine.machine().log().entries())
        {
            if (entry.command.size() > 6 && (entry.command[0] == 0x26 || entry.command[0] == 0x27))
            {
                opcodes.insert(entry.command[6]);
            }
        }
        return opcodes;
    }

    shared_ptr<Device> m_controller;
};

TEST_F(ReenumerateOnRequest, LogicalFindsTheArraysAgainAndKeepsThePhysicalTopology)
{
    const auto drives = objects(ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    const auto enclosures = objects(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    const auto ports = objects(ATTR_VALUE_TYPE_PORT);
    ASSERT_EQ(drives.size(), 6u);
    // The controller now has a spare for the logical drive.
    const std::uint16_t spare = m_machine.target("raid1.front.bay3").deviceIndex;
    m_machine.adapter("raid1").controllerState.logicalDrives[0].layout.spares.push_back(spare);

    reenumerateOnRequest(ATTR_VALUE_REENUMERATE_TYPE_LOGICAL);

    const auto* array = dynamic_cast<const Schema::Array*>(devicesOfType(ATTR_VALUE_TYPE_ARRAY).at(0).get());
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->GetSpareDriveMap().isSet(spare));
    EXPECT_EQ(objects(ATTR_VALUE_TYPE_PHYSICAL_DRIVE), drives);
    EXPECT_EQ(objects(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE), enclosures);
    EXPECT_EQ(objects(ATTR_VALUE_TYPE_PORT), ports);
    // The arrays were read again; the drives stay the objects they were (the
    // array reading identifies its data drives, which finds none anew).
    const std::set<std::uint8_t> sent = bmicOpcodesSent();
    EXPECT_TRUE(sent.contains(Platform::Sim::ArrayConfig::SenseLogicalDriveConfiguration));
}

TEST_F(ReenumerateOnRequest, PhysicalFindsTheEnclosuresAgainAndKeepsTheArrays)
{
    const auto arrays = objects(ATTR_VALUE_TYPE_ARRAY);
    const auto logicalDrives = objects(ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    const auto ports = objects(ATTR_VALUE_TYPE_PORT);
    const std::size_t seps = objects(ATTR_VALUE_TYPE_SEP).size();
    ASSERT_EQ(seps, 2u);
    // The shelf's SEP restarts: gone from its enclosure until it is back.
    m_machine.machine().takeOffline(m_machine.target("raid1.shelf.sepA"), std::chrono::hours(1));

    reenumerateOnRequest(ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL);

    EXPECT_EQ(objects(ATTR_VALUE_TYPE_SEP).size(), seps - 1);
    EXPECT_EQ(objects(ATTR_VALUE_TYPE_ARRAY), arrays);
    EXPECT_EQ(objects(ATTR_VALUE_TYPE_LOGICAL_DRIVE), logicalDrives);
    EXPECT_EQ(objects(ATTR_VALUE_TYPE_PORT), ports);
    EXPECT_TRUE(bmicOpcodesSent().contains(Platform::Sim::Bmic::SenseBusParameters));
}

TEST_F(ReenumerateOnRequest, PhysicalFailsWhenTheEnclosureDiscoveryFails)
{
    m_machine.machine().faults().add(Platform::Sim::Bmic::checkCondition(
        "raid1", Platform::Sim::Bmic::SenseBusParameters, 0x04, 0x44, 0, -1));
    EXPECT_EQ(reenumerateOnRequest(ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL).getAttributeString(ATTR_NAME_STATUS),
              ATTR_VALUE_STATUS_FAILURE);
    // No enclosure was re-enumerated: nothing went to a SEP.
    for (const auto& entry : m_machine.machine().log().entries())
    {
        EXPECT_EQ(entry.device.find("sep"), std::string::npos) << entry.device;
    }
}

// Without a type, and with a text outside the three: the whole subtree.
TEST_F(ReenumerateOnRequest, AnyOtherTypeReenumeratesTheWholeSubtree)
{
    for (const char* type : {static_cast<const char*>(nullptr), "ATTR_VALUE_REENUMERATE_TYPE_SOMETHING"})
    {
        reenumerateOnRequest(type);
        const std::set<std::uint8_t> sent = bmicOpcodesSent();
        EXPECT_TRUE(sent.contains(Platform::Sim::Bmic::SenseBusParameters));
        EXPECT_TRUE(sent.contains(Platform::Sim::ArrayConfig::SenseLogicalDriveConfiguration));
    }
}

TEST_F(ReenumerateOnRequest, TheCapabilityOffersTheThreeDepthsOnAController)
{
    Operations::WriteStorageReenumerate operation;
    const shared_ptr<Core::Capability> capability = operation.capability(m_controller);
    ASSERT_TRUE(capability);
    EXPECT_EQ(OperationsTest::dump(*capability).find("ATTR_VALUE_REENUMERATE_TYPE_LOGICAL") !=
                  std::string::npos,
              true);
    const shared_ptr<Core::Capability> other =
        operation.capability(devicesOfType(ATTR_VALUE_TYPE_PORT).at(0));
    EXPECT_EQ(OperationsTest::dump(*other).find("ATTR_VALUE_REENUMERATE_TYPE_LOGICAL"), std::string::npos);
    EXPECT_NE(OperationsTest::dump(*other).find("ATTR_VALUE_REENUMERATE_TYPE_DEFAULT"), std::string::npos);
}

} // namespace
