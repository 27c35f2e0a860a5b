#pragma once

#include "platform/sim/Address.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"
#include "platform/sim/SimTestSupport.h"
#include "platform/sim/SystemModel.h"
#include "platform/sim/Topology.h"
#include "sysmod/SysModDeviceRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace SysModTest
{

// A simulated machine with the host system around it, installed behind the
// device I/O and host system seams for the lifetime of a test, and device
// paths that lead to its devices. The test may change the system model
// before the first query. No handler of the machine may throw while it is
// installed.
class SimulatedMachine
{
public:
    explicit SimulatedMachine(
        std::shared_ptr<Platform::Sim::Machine> machine = Platform::Sim::Topology::builtIn())
        : m_host(std::make_shared<Platform::Sim::SimHostSystem>(std::move(machine)))
    {
        Platform::Sim::SimHostSystem::install(m_host);
    }
    explicit SimulatedMachine(std::string_view topology)
        : SimulatedMachine(Platform::Sim::Topology::fromJson(topology))
    {
    }
    ~SimulatedMachine()
    {
        Platform::Sim::SimHostSystem::uninstall();
        SimTest::expectNoHandlerFailures(machine());
    }
    SimulatedMachine(const SimulatedMachine&) = delete;
    SimulatedMachine& operator=(const SimulatedMachine&) = delete;

    Platform::Sim::Machine& machine() const { return m_host->machine(); }
    Platform::Sim::SystemModel& model() const { return m_host->model(); }
    Platform::Sim::Adapter& adapter(std::string_view id) const { return *machine().adapter(id); }
    Platform::Sim::Target& target(std::string_view id) const { return *machine().target(id); }

    // A device path on the adapter's node (instance id and node of the
    // adapter), with the protocol code, address, type and parent address.
    std::string path(std::string_view adapterId, const std::string& protocol, const std::string& address,
                     const std::string& type, const std::string& parentAddress = "") const
    {
        using Record = Interface::SysMod::SysModDeviceRecord;
        const auto& owner = adapter(adapterId);
        Record::Fields fields;
        fields[Record::InstanceId] = owner.instanceId;
        fields[Record::DeviceNodePath] = owner.nodePath;
        fields[Record::Protocol] = protocol;
        fields[Record::ProtocolAddress] = address;
        fields[Record::Type] = type;
        fields[Record::ParentProtocolAddress] = parentAddress.empty() ? address : parentAddress;
        return Record::format(fields);
    }

    static std::string cissAddress(const Platform::Sim::Address8& address)
    {
        return "CISS:" + Platform::Sim::addressToHex(address);
    }
    static std::string csmiAddress(std::uint8_t phy, const Platform::Sim::Address8& address)
    {
        return "CSMI:" + std::to_string(phy) + ":" + Platform::Sim::addressToHex(address);
    }

private:
    std::shared_ptr<Platform::Sim::SimHostSystem> m_host;
};

} // namespace SysModTest
