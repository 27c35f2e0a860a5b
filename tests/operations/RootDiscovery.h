#pragma once

#include "RootSettings.h"
#include "sysmod/SimulatedMachine.h"

#include "core/Device.h"
#include "core/DeviceOperationCreator.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/discover/DiscoverArrayController.h"
#include "operations/discover/DiscoverHostBusAdapter.h"

#include <string>
#include <vector>

namespace OperationsTest
{

// The root's discovery of controllers and host bus adapters, registered once
// per process.
inline void registerRootDiscovery()
{
    static const bool registered = []
    {
        Core::registerDeviceType(ATTR_VALUE_TYPE_MOD_ROOT,
                                 &Core::DeviceOperationRegistry<Schema::ModRoot>::prototypes());
        Core::registerOperation(ATTR_VALUE_TYPE_MOD_ROOT,
                                Common::shared_ptr<Core::DeviceOperationCreatorBase>(
                                    new Core::DeviceOperationCreator<Operations::DiscoverArrayController>()),
                                true);
        Core::registerOperation(ATTR_VALUE_TYPE_MOD_ROOT,
                                Common::shared_ptr<Core::DeviceOperationCreatorBase>(
                                    new Core::DeviceOperationCreator<Operations::DiscoverHostBusAdapter>()),
                                true);
        return true;
    }();
    (void)registered;
}

// A root over a simulated machine, re-enumerated on request.
class RootDiscoveryTest : public RootSettingsTest
{
protected:
    explicit RootDiscoveryTest(std::string_view topology) : m_machine(topology) {}

    void SetUp() override
    {
        RootSettingsTest::SetUp();
        registerRootDiscovery();
        m_root = makeRoot();
    }

    void reenumerate() { m_root->Reenumerate(Core::Device::ReenumeratePredicate()); }

    std::vector<Common::shared_ptr<Core::Device>> children() const
    {
        std::vector<Common::shared_ptr<Core::Device>> result;
        for (auto it = m_root->ChildrenBegin(); it != m_root->ChildrenEnd(); ++it)
        {
            result.push_back(*it);
        }
        return result;
    }

    SysModTest::SimulatedMachine m_machine;
    Common::shared_ptr<Core::Device> m_root;
};

} // namespace OperationsTest
