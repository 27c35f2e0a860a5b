// The command read cache switched by the cache settings operation, seen in
// the commands the simulated controller serves.
#include "maintenance/MaintenanceMachine.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "core/Capability.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "operations/write/WriteCacheSettings.h"
#include "platform/sim/Machine.h"
#include "platform/sim/RequestKind.h"
#include "platform/sim/ScriptedAnswers.h"
#include "sysmod/CommandCache.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/SCSIRequest.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace
{

using Common::shared_ptr;
using Core::Device;
using Interface::SysMod::CommandCache;
using MaintenanceTest::MaintenanceMachineTest;

// One RAID controller with a single four-phy port, and a two-bay enclosure holding one drive in
// bay 1.
constexpr const char* Machine = R"({
  "adapters": [{"id": "raid1", "kind": "raidController", "ports": [{"name": "1I", "phys": 4}],
                "enclosures": [{"id": "raid1.front", "bays": 2, "ports": ["1I"], "drives": [{"bay": 1}]}]}]
})";

class CacheSettings : public MaintenanceMachineTest
{
protected:
    CacheSettings() : MaintenanceMachineTest(Machine) {}

    // The command cache is switched off before anything else, so each test starts with caching
    // off. The operations are allowed before the reenumeration, and the controller is looked up
    // only after it.
    void SetUp() override
    {
        MaintenanceMachineTest::SetUp();
        CommandCache::setEnabled(false);
        Core::allowOperation(ATTR_VALUE_TYPE_MOD_ROOT, OPERATION_WRITE_CACHE_SETTINGS);
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_CACHE_SETTINGS);
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_READ_SCSI_COMMAND);
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_SCSI_COMMAND);
        reenumerate();
        m_controller = controllerOf("raid1");
    }
    void TearDown() override
    {
        // CommandCache is switched through static calls, so its state outlives this fixture.
        // Switching it off again keeps a cache turned on by one test from reaching the next.
        CommandCache::setEnabled(false);
        MaintenanceMachineTest::TearDown();
    }

    // Each call builds a fresh WriteCacheSettings and passes every argument as a string value. The
    // result is returned unchecked, so callers decide whether failure is expected.
    Core::OperationReturn settings(const shared_ptr<Device>& device,
                                   const std::map<std::string, std::string>& arguments)
    {
        const shared_ptr<Core::DeviceOperation> operation(new Operations::WriteCacheSettings());
        for (const auto& [name, value] : arguments)
        {
            operation->setArgument(name, Core::AttributeValue(value));
        }
        return device->PerformOperation(operation);
    }

    // Applies only the filter, without performing the operation. Returns "available" when allowed,
    // otherwise the unavailable reason, so tests can compare one string either way.
    std::string verdictOn(const shared_ptr<Device>& device) const
    {
        const Core::FilterReturn verdict = Operations::WriteCacheSettings().pFilter()->apply(device);
        return verdict.isAllowed() ? "available" : verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON);
    }

    // The cast to a reference throws std::bad_cast if the controller is not a ConcreteBMICDevice.
    // The returned path is the key passed to CommandCache::hasEntries and hasDevice.
    std::string path() const
    {
        return dynamic_cast<const Interface::SysMod::ConcreteBMICDevice&>(*m_controller).devicePath();
    }

    // Controller commands served for two identify requests in a row.
    std::size_t servedOfTwoIdentifies()
    {
        // Counts the BMIC entries logged for raid1 before and after two identical identify
        // requests, so the difference shows how many reached the controller. For example, 2 means
        // neither came from the cache, 1 means the first filled the cache and the second was
        // answered from it, and 0 means both were cached.
        const std::size_t before = served(Platform::Sim::RequestKind::Bmic);
        for (int i = 0; i < 2; ++i)
        {
            SenseControllerCommand<IdentifyControllerTrait> identify;
            EXPECT_TRUE(identify.execute(dynamic_cast<Interface::SysMod::BMICDevice&>(*m_controller)));
        }
        return served(Platform::Sim::RequestKind::Bmic) - before;
    }

    // Requests of the kind the controller served.
    std::size_t served(Platform::Sim::RequestKind kind) const
    {
        return m_machine.machine().log().entries(kind, "raid1").size();
    }

    // Set in SetUp after the reenumeration; it is null until then.
    shared_ptr<Device> m_controller;
};

TEST_F(CacheSettings, TheSwitchesDecideWhatTheControllerServes)
{
    // With the global switch off, the filter refuses and both identifies reach the controller.
    EXPECT_EQ(verdictOn(m_controller), ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED);
    EXPECT_EQ(servedOfTwoIdentifies(), 2u);

    // The root is given both arguments; the next test shows it rejects either one on its own.
    EXPECT_TRUE(settings(m_root, {{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED},
                                  {ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}})
                    .isSuccess());
    // A controller enters the cache at the next enumeration of the adapters.
    EXPECT_EQ(verdictOn(m_controller), ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED);
    reenumerate();
    EXPECT_EQ(verdictOn(m_controller), "available");
    // The re-enumeration read the controller's identity into the cache.
    EXPECT_TRUE(CommandCache::hasEntries(path()));
    // Zero because the identity read during the reenumeration is already cached.
    EXPECT_EQ(servedOfTwoIdentifies(), 0u);

    // Caching off for the controller drops its replies, and stays off.
    EXPECT_TRUE(settings(m_controller, {{ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_DEVICE_CACHE_DISABLED},
                                        {ATTR_NAME_CLEAR_DEVICE_CACHE, ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}})
                    .isSuccess());
    EXPECT_FALSE(CommandCache::hasEntries(path()));
    EXPECT_EQ(servedOfTwoIdentifies(), 2u);

    // On again, then emptied on request.
    EXPECT_TRUE(
        settings(m_controller, {{ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_DEVICE_CACHE_ENABLED}}).isSuccess());
    // Caching is back on but the cache was cleared, so the first identify is served by the
    // controller and the second from the cache.
    EXPECT_EQ(servedOfTwoIdentifies(), 1u);
    EXPECT_TRUE(settings(m_controller, {{ATTR_NAME_DEVICE_CACHE, ATTR_VALUE_DEVICE_CACHE_ENABLED},
                                        {ATTR_NAME_CLEAR_DEVICE_CACHE, ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}})
                    .isSuccess());
    EXPECT_FALSE(CommandCache::hasEntries(path()));
    // Clearing while leaving caching enabled gives the same one-of-two pattern again.
    EXPECT_EQ(servedOfTwoIdentifies(), 1u);

    // Switching the cache on again keeps every reply; off drops them all.
    EXPECT_TRUE(settings(m_root, {{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED},
                                  {ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}})
                    .isSuccess());
    EXPECT_TRUE(CommandCache::hasEntries(path()));
    // Switching the global cache off also resets the default, forgets the device and drops its
    // replies, so both identifies are served again.
    EXPECT_TRUE(settings(m_root, {{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_DISABLED}}).isSuccess());
    EXPECT_FALSE(CommandCache::isEnabled());
    EXPECT_FALSE(CommandCache::isDeviceCachingDefault());
    EXPECT_FALSE(CommandCache::hasDevice(path()));
    EXPECT_EQ(servedOfTwoIdentifies(), 2u);
}

TEST_F(CacheSettings, TheRootNeedsTheSwitchAndWithItOnTheDefault)
{
    // The root refuses a lone switch and names the missing default argument. A lone default is
    // refused naming the switch. Neither refusal changes the cache state.
    Core::OperationReturn result =
        settings(m_root, {{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED}});
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_DEVICE_CACHE_DEFAULT);
    result = settings(m_root, {{ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}});
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_COMMAND_CACHE);
    EXPECT_FALSE(CommandCache::isEnabled());
    EXPECT_FALSE(CommandCache::isDeviceCachingDefault());
    // The controller with no arguments is refused for the per-device switch. Ports are not
    // applicable at all.
    result = settings(m_controller, {});
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_DEVICE_CACHE);
    EXPECT_EQ(verdictOn(devicesOfType(ATTR_VALUE_TYPE_PORT).at(0)),
              ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
}

// The read operation takes a raw SCSI record past the cache.
TEST_F(CacheSettings, ARawSCSIReadRecordAlwaysReachesTheDevice)
{
    // The setting's result is not checked here. The reenumeration then puts the controller into
    // the cache, as in the first test.
    settings(m_root, {{ATTR_NAME_COMMAND_CACHE, ATTR_VALUE_COMMAND_CACHE_ENABLED},
                      {ATTR_NAME_DEVICE_CACHE_DEFAULT, ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}});
    reenumerate();
    // The simulator has a scripted answer for the CDB Platform::Sim::Scripted::Cdb. The 8-byte
    // data buffer receives the answer, since the transfer is DataIn.
    std::array<std::uint8_t, 8> data{};
    const std::array<std::uint8_t, 6> cdb{Platform::Sim::Scripted::Cdb};
    // The record is passed to the operation as a pointer inside Common::Any, so it must stay alive
    // for the whole loop.
    Interface::SysMod::Command::SCSIRequest record;
    record.m_transferKind = Interface::SysMod::TransferKind::DataIn;
    record.m_cdb = cdb;
    record.m_data = data;
    record.m_dataLength = data.size();
    // A one-entry table of operation name and expected count. Expecting 2 means both reads reach
    // the device even though caching is on.
    for (const auto& [operationName, expected] : {std::pair{OPERATION_READ_SCSI_COMMAND, 2u}})
    {
        const std::size_t before = served(Platform::Sim::RequestKind::Scsi);
        for (int i = 0; i < 2; ++i)
        {
            const shared_ptr<Core::DeviceOperation> operation = m_controller->getOperation(operationName);
            // ASSERT_TRUE returns from the whole test body when the operation is not offered, not
            // just from this iteration.
            ASSERT_TRUE(operation) << operationName;
            operation->setArgument(ATTR_NAME_SCSI_REQUEST, Core::AttributeValue(Common::Any(&record)));
            EXPECT_TRUE(m_controller->PerformOperation(operation).isSuccess());
        }
        EXPECT_EQ(served(Platform::Sim::RequestKind::Scsi) - before, expected) << operationName;
    }
}

} // namespace
