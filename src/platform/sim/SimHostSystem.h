#pragma once

#include "platform/DeviceIo.h"
#include "platform/HostSystem.h"
#include "platform/sim/SystemModel.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Platform::Sim
{

class Machine;

// The host operating system around a simulated machine. It answers the
// configuration manager, volume, registry, file version and platform record
// queries from its system model, and it is the device I/O backend in front
// of the machine: disk and volume nodes are its own (their disk driver
// answers, SimDiskDriver), the storage property query on an adapter's node
// is answered from the model, and everything else goes to the machine.
//
// Requests on disks and adapters are served through the machine (its
// faults, costs and command log apply) when the model names the machine
// device behind them. Change the model before the first query; the queries
// may then come from any thread.
class SimHostSystem : public HostSystemBackend, public DeviceIoBackend
{
public:
    // With the model derived from the machine's topology.
    explicit SimHostSystem(std::shared_ptr<Machine> machine);
    SimHostSystem(std::shared_ptr<Machine> machine, SystemModel model);
    ~SimHostSystem() override;

    Machine& machine() { return *m_machine; }
    SystemModel& model() { return m_model; }

    // Makes the system both the device I/O backend and the host system
    // backend, and sets the clock to the machine's time scale.
    static void install(std::shared_ptr<SimHostSystem> system);
    // Removes both backends and puts the clock back to real time.
    static void uninstall();

    // --- Host system -------------------------------------------------------
    std::optional<std::vector<std::u16string>> presentInterfaces(std::string_view interfaceClass) override;
    std::optional<std::u16string> interfaceProperty(const std::u16string& interfacePath,
                                                    const DevicePropertyKey& key) override;
    std::optional<DevNode> locateNode(const std::u16string& instanceId) override;
    std::optional<std::u16string> nodeTextProperty(DevNode node, const DevicePropertyKey& key) override;
    std::optional<std::uint32_t> nodeNumberProperty(DevNode node, const DevicePropertyKey& key) override;
    std::optional<DevNode> parentNode(DevNode node) override;
    std::optional<DevNode> firstChildNode(DevNode node) override;
    std::optional<DevNode> nextSiblingNode(DevNode node) override;
    std::optional<std::u16string> nodeDeviceId(DevNode node) override;
    std::vector<std::string> volumeNames() override;
    std::optional<std::vector<std::string>> volumeMountPoints(const std::string& volumeName) override;
    std::optional<RegistryKey> openLocalMachineKey(const std::string& path) override;
    std::uint32_t enumerateSubkey(RegistryKey key, std::uint32_t index, std::size_t capacity,
                                  std::string& name) override;
    void closeKey(RegistryKey key) override;
    std::string windowsDirectory() override;
    std::optional<FileVersionResource> fileVersionResource(const std::string& path) override;
    std::optional<OperatingSystemVersion> operatingSystemVersion() override;
    bool platformRecordSourceAvailable() override;
    bool readPlatformRecord(const std::string& name, std::span<std::uint8_t> buffer,
                            std::int32_t& length) override;

    // --- Device I/O --------------------------------------------------------
    DeviceOpenResult open(const std::string& path, DeviceAccess access) override;
    IoControlResult ioControl(DeviceHandle handle, std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                              std::span<std::uint8_t> data) override;
    void close(DeviceHandle handle) override;

private:
    enum class NodeKind
    {
        Disk,
        Volume,
        Machine,
    };
    struct OpenNode
    {
        NodeKind kind = NodeKind::Machine;
        std::string path;
        DeviceAccess access = DeviceAccess::ReadWrite;
    };

    const SimDevNode* nodeAt(DevNode node) const;
    std::optional<DevNode> handleOf(const std::string& instanceId) const;

    std::shared_ptr<Machine> m_machine;
    SystemModel m_model;

    std::mutex m_mutex;
    std::map<DeviceHandle, OpenNode> m_open;
    DeviceHandle m_nextHandle;
    std::map<RegistryKey, std::string> m_keys;
    RegistryKey m_nextKey = 1;
};

} // namespace Platform::Sim
