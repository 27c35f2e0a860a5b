/*
 * Fixture that gives each test a root device over a simulated machine built from a topology
 * string. SetUp runs the base setup, registers the device operations and only then makes the root,
 * so the root is created with the operations already registered. Tests call reenumerate to
 * discover devices and children to read the root's children in iteration order.
 */
#pragma once

#include "RootSettings.h"
#include "sysmod/SimulatedMachine.h"

#include "core/Device.h"
#include "operations/RegisterOperations.h"

#include <string>
#include <vector>

namespace OperationsTest
{

// A root over a simulated machine, re-enumerated on request.
class RootDiscoveryTest : public RootSettingsTest
{
protected:
    // The machine is built from the topology in the constructor, before SetUp makes the root over
    // it.
    explicit RootDiscoveryTest(std::string_view topology) : m_machine(topology) {}

    void SetUp() override
    {
        RootSettingsTest::SetUp();
        registerDeviceOperations();
        m_root = makeRoot();
    }

    void reenumerate() { m_root->Reenumerate(Core::Device::ReenumeratePredicate()); }

    // Rebuilds a fresh vector on every call, so callers indexing it repeatedly walk the children
    // each time.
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
