/*
 * Serves the host's configuration manager, volume, registry, file version and platform record
 * queries by reading the system model, and stands in front of the machine as the device I/O
 * backend. Opening a disk interface path or volume node issues a host handle from a counter
 * starting at FirstHostHandle, and opening any other path, including an adapter node, is passed to
 * the machine. ioControl and close then route by the kind recorded for the handle, and handles not
 * recorded here go straight to the machine. The handle and registry key maps and their counters
 * are guarded by m_mutex, while the model is read without locking. Configuration manager nodes are
 * 1-based positions in the model's node list.
 */
#include "platform/sim/SimHostSystem.h"

#include "platform/Clock.h"
#include "platform/DiskIoRecords.h"
#include "platform/SystemError.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimDiskDriver.h"
#include "platform/sim/WideText.h"

#include <algorithm>
#include <stdexcept>

namespace Platform::Sim
{
namespace
{

namespace Keys = DevicePropertyKeys;

// Handles of disk and volume nodes lie far above those of the machine.
constexpr DeviceHandle FirstHostHandle = DeviceHandle{1} << 48;

// A text property as the configuration manager stores it: with its
// terminating zero unit.
std::u16string stored(const std::string& text)
{
    // Widened text plus one zero unit, so "ab" becomes the three units 'a', 'b', 0.
    std::u16string value = widen(text);
    value.push_back(0);
    return value;
}

// A list property: each text with its zero unit, then one more.
std::u16string storedList(const std::vector<std::string>& texts)
{
    std::u16string value;
    for (const std::string& text : texts)
    {
        value += stored(text);
    }
    // The extra zero ends the list: {"a", "b"} gives a\0b\0\0, and an empty list gives a single
    // zero unit.
    value.push_back(0);
    return value;
}

// Nothing when the model has no such text, so a missing property reads as absent rather than as an
// empty string.
std::optional<std::u16string> storedIf(const std::optional<std::string>& text)
{
    return text ? std::optional<std::u16string>(stored(*text)) : std::nullopt;
}

} // namespace

// The shared pointer is passed on by copy, so *machine stays valid while the model is derived from
// it.
SimHostSystem::SimHostSystem(std::shared_ptr<Machine> machine)
    : SimHostSystem(machine, SystemModel::derive(*machine))
{
}

// Host handles count up from 2^48, keeping disk and volume handles apart from the machine's.
SimHostSystem::SimHostSystem(std::shared_ptr<Machine> machine, SystemModel model)
    : m_machine(std::move(machine)), m_model(std::move(model)), m_nextHandle(FirstHostHandle)
{
}

SimHostSystem::~SimHostSystem() = default;

void SimHostSystem::install(std::shared_ptr<SimHostSystem> system)
{
    Clock::setTimeScale(system->machine().timeScale());
    HostSystem::installBackend(system);
    DeviceIo::installBackend(std::move(system));
}

void SimHostSystem::uninstall()
{
    // Takes things down in the reverse of the install order.
    DeviceIo::installBackend(nullptr);
    HostSystem::installBackend(nullptr);
    Clock::setTimeScale(1.0);
}

// --- Configuration manager ---------------------------------------------------

const SimDevNode* SimHostSystem::nodeAt(DevNode node) const
{
    // Node 1 is nodes[0]; with three nodes, node 3 is nodes[2], and node 0 or node 4 gives null.
    return node >= 1 && node <= m_model.nodes.size() ? &m_model.nodes[node - 1] : nullptr;
}

std::optional<DevNode> SimHostSystem::handleOf(const std::string& instanceId) const
{
    // Linear scan where the first match wins, so if instance ids repeat, the lowest position is
    // always returned.
    for (std::size_t i = 0; i < m_model.nodes.size(); ++i)
    {
        if (SystemModel::sameName(m_model.nodes[i].instanceId, instanceId))
        {
            return static_cast<DevNode>(i + 1);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::u16string>> SimHostSystem::presentInterfaces(std::string_view interfaceClass)
{
    std::vector<std::u16string> paths;
    for (const SimDeviceInterface& i : m_model.interfaces)
    {
        if (SystemModel::sameName(i.interfaceClass, interfaceClass))
        {
            paths.push_back(widen(i.path));
        }
    }
    // No match gives an empty list, never nothing.
    return paths;
}

std::optional<std::u16string> SimHostSystem::interfaceProperty(const std::u16string& interfacePath,
                                                               const DevicePropertyKey& key)
{
    const SimDeviceInterface* i = m_model.interface(narrow(interfacePath));
    // Only the instance id key is answered on an interface; every other key reads as absent.
    if (i == nullptr || key != Keys::InstanceId)
    {
        return std::nullopt;
    }
    return storedIf(i->instanceId);
}

std::optional<DevNode> SimHostSystem::locateNode(const std::u16string& instanceId)
{
    return handleOf(narrow(instanceId));
}

std::optional<std::u16string> SimHostSystem::nodeTextProperty(DevNode node, const DevicePropertyKey& key)
{
    const SimDevNode* n = nodeAt(node);
    if (n == nullptr)
    {
        return std::nullopt;
    }
    if (key == Keys::InstanceId)
    {
        return stored(n->instanceId);
    }
    if (key == Keys::DeviceDesc)
    {
        return storedIf(n->description);
    }
    if (key == Keys::HardwareIds)
    {
        // An empty hardware id list reads as absent instead of a lone zero unit.
        return n->hardwareIds.empty() ? std::nullopt
                                      : std::optional<std::u16string>(storedList(n->hardwareIds));
    }
    if (key == Keys::Service)
    {
        return storedIf(n->service);
    }
    if (key == Keys::LocationInfo)
    {
        return storedIf(n->location);
    }
    if (key == Keys::DriverVersion)
    {
        return storedIf(n->driverVersion);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> SimHostSystem::nodeNumberProperty(DevNode node, const DevicePropertyKey& key)
{
    const SimDevNode* n = nodeAt(node);
    if (n == nullptr || key != Keys::UINumber)
    {
        return std::nullopt;
    }
    return n->uiNumber;
}

std::optional<DevNode> SimHostSystem::parentNode(DevNode node)
{
    const SimDevNode* n = nodeAt(node);
    if (n == nullptr || n->parent.empty())
    {
        return std::nullopt;
    }
    // The parent is found by name, so a parent id the model has no node for gives nothing.
    return handleOf(n->parent);
}

std::optional<DevNode> SimHostSystem::firstChildNode(DevNode node)
{
    const SimDevNode* n = nodeAt(node);
    if (n == nullptr)
    {
        return std::nullopt;
    }
    // The first child is the lowest-position node naming this one as parent, so children come in
    // model order.
    for (std::size_t i = 0; i < m_model.nodes.size(); ++i)
    {
        if (SystemModel::sameName(m_model.nodes[i].parent, n->instanceId))
        {
            return static_cast<DevNode>(i + 1);
        }
    }
    return std::nullopt;
}

std::optional<DevNode> SimHostSystem::nextSiblingNode(DevNode node)
{
    const SimDevNode* n = nodeAt(node);
    if (n == nullptr || n->parent.empty())
    {
        return std::nullopt;
    }
    // The scan starts at position node, the entry just after this node's own (node - 1). Node 2
    // scans from nodes[2] on, so only later siblings are reached, and a root node with an empty
    // parent has none.
    for (std::size_t i = node; i < m_model.nodes.size(); ++i)
    {
        if (SystemModel::sameName(m_model.nodes[i].parent, n->parent))
        {
            return static_cast<DevNode>(i + 1);
        }
    }
    return std::nullopt;
}

std::optional<std::u16string> SimHostSystem::nodeDeviceId(DevNode node)
{
    const SimDevNode* n = nodeAt(node);
    return n ? std::optional<std::u16string>(stored(n->instanceId)) : std::nullopt;
}

// --- Volumes, registry, files, platform records ------------------------------

std::vector<std::string> SimHostSystem::volumeNames()
{
    std::vector<std::string> names;
    for (const SimVolume& v : m_model.volumes)
    {
        names.push_back(v.name);
    }
    return names;
}

std::optional<std::vector<std::string>> SimHostSystem::volumeMountPoints(const std::string& volumeName)
{
    for (const SimVolume& v : m_model.volumes)
    {
        if (SystemModel::sameName(v.name, volumeName))
        {
            // A copy of the mount points. An unknown volume gives nothing, which differs from a
            // volume with an empty list.
            return v.mountPoints;
        }
    }
    return std::nullopt;
}

std::optional<RegistryKey> SimHostSystem::openLocalMachineKey(const std::string& path)
{
    // The path is checked before a key is issued. The key only records the path, so the subkeys
    // are looked up again on each enumeration.
    if (m_model.registryKey(path) == nullptr)
    {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Keys count up from 1 and are never reused after closeKey.
    const RegistryKey key = m_nextKey++;
    m_keys[key] = path;
    return key;
}

std::uint32_t SimHostSystem::enumerateSubkey(RegistryKey key, std::uint32_t index, std::size_t capacity,
                                             std::string& name)
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_keys.find(key);
        if (it == m_keys.end())
        {
            return SystemError::InvalidHandle;
        }
        path = it->second;
    }
    // Read outside the lock, since the model is not guarded and must not change once queries
    // start.
    const std::vector<std::string>* subkeys = m_model.registryKey(path);
    if (subkeys == nullptr || index >= subkeys->size())
    {
        return SystemError::NoMoreItems;
    }
    // The capacity counts the terminating zero character.
    if ((*subkeys)[index].size() >= capacity)
    {
        // "Disk" needs a capacity of at least 5; a capacity of 4 gives MoreData and leaves name
        // unchanged.
        return SystemError::MoreData;
    }
    name = (*subkeys)[index];
    return SystemError::Success;
}

void SimHostSystem::closeKey(RegistryKey key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closing an unknown key does nothing.
    m_keys.erase(key);
}

std::string SimHostSystem::windowsDirectory()
{
    return m_model.windowsDirectory;
}

std::optional<FileVersionResource> SimHostSystem::fileVersionResource(const std::string& path)
{
    const FileVersionResource* resource = m_model.file(path);
    return resource ? std::optional<FileVersionResource>(*resource) : std::nullopt;
}

std::optional<OperatingSystemVersion> SimHostSystem::operatingSystemVersion()
{
    return m_model.operatingSystem;
}

bool SimHostSystem::platformRecordSourceAvailable()
{
    return m_model.platformRecordSource;
}

bool SimHostSystem::readPlatformRecord(const std::string& name, std::span<std::uint8_t> buffer,
                                       std::int32_t& length)
{
    if (!m_model.platformRecordSource)
    {
        return false;
    }
    auto it = m_model.platformRecords.find(name);
    if (it == m_model.platformRecords.end())
    {
        return false;
    }
    const std::vector<std::uint8_t>& record = it->second;
    // A length of zero or below allows no bytes. At most room bytes are copied, yet length is set
    // to the whole record size and true is returned. For a 10-byte record, length 4 and an 8-byte
    // buffer, 4 bytes are copied and length becomes 10.
    const std::size_t room =
        std::min<std::size_t>(buffer.size(), length > 0 ? static_cast<std::size_t>(length) : 0);
    std::copy_n(record.begin(), std::min(room, record.size()), buffer.begin());
    length = static_cast<std::int32_t>(record.size());
    return true;
}

// --- Device I/O --------------------------------------------------------------

DeviceOpenResult SimHostSystem::open(const std::string& path, DeviceAccess access)
{
    NodeKind kind = NodeKind::Machine;
    // An adapter's node, the node most opened, is found by key; the lists
    // of disks and volumes are searched only for other paths.
    const bool adapterNode = m_machine->adapterByNode(path) != nullptr;
    // A refused openDisk returns the driver's host error, and no handle is issued.
    if (const SimDisk* disk = adapterNode ? nullptr : m_model.diskByInterface(path))
    {
        SimDiskDriver driver(*m_machine, m_model);
        if (std::uint32_t error = driver.openDisk(*disk, path))
        {
            return DeviceOpenResult{InvalidDeviceHandle, error};
        }
        kind = NodeKind::Disk;
    }
    else if (!adapterNode && m_model.volumeByNode(path) != nullptr)
    {
        // A volume node is opened without asking the driver.
        kind = NodeKind::Volume;
    }
    else
    {
        // A machine handle is recorded under its own value, so ioControl can still intercept the
        // storage property query on it.
        DeviceOpenResult opened = m_machine->open(path, access);
        if (opened.isOpen())
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open[opened.handle] = OpenNode{NodeKind::Machine, path, access};
        }
        return opened;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const DeviceHandle handle = m_nextHandle++;
    m_open[handle] = OpenNode{kind, path, access};
    return DeviceOpenResult{handle, 0};
}

IoControlResult SimHostSystem::ioControl(DeviceHandle handle, std::uint32_t controlCode,
                                         std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    OpenNode node;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_open.find(handle);
        if (it == m_open.end())
        {
            // Handles not issued or recorded here are forwarded to the machine unchanged.
            return m_machine->ioControl(handle, controlCode, buffer, data);
        }
        node = it->second;
    }
    // The driver holds only references, so one is built for each request.
    SimDiskDriver driver(*m_machine, m_model);
    try
    {
        switch (node.kind)
        {
        case NodeKind::Disk:
            // The path is looked up again; if the model no longer has it, the handle reads as
            // invalid.
            if (const SimDisk* disk = m_model.diskByInterface(node.path))
            {
                return driver.disk(*disk, node.path, node.access, controlCode, buffer, data);
            }
            return IoControlResult{false, 0, SystemError::InvalidHandle};
        case NodeKind::Volume:
            if (const SimVolume* volume = m_model.volumeByNode(node.path))
            {
                return driver.volume(*volume, node.path, controlCode, buffer);
            }
            return IoControlResult{false, 0, SystemError::InvalidHandle};
        case NodeKind::Machine:
        default:
            // On a machine-opened node only the storage property query goes to the driver, and
            // every other code goes to the machine with the same handle.
            if (controlCode == StorageIo::DiskIoctlCode::StorageQueryProperty)
            {
                return driver.adapterQuery(node.path, buffer);
            }
            return m_machine->ioControl(handle, controlCode, buffer, data);
        }
    }
    catch (const std::out_of_range&)
    {
        // A request whose fields point outside its own buffer.
        return IoControlResult{false, 0, SystemError::InvalidParameter};
    }
}

void SimHostSystem::close(DeviceHandle handle)
{
    // An unrecorded handle is taken for a machine handle, while disk and volume handles are only
    // removed from the map.
    bool machineNode = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_open.find(handle);
        if (it != m_open.end())
        {
            machineNode = it->second.kind == NodeKind::Machine;
            m_open.erase(it);
        }
    }
    if (machineNode)
    {
        m_machine->close(handle);
    }
}

} // namespace Platform::Sim
