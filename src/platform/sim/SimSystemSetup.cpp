/*
 * Simulates the host's registry, service manager, device setup, setup classes, files in use,
 * management records and shell shortcuts in memory, all guarded by the one mutex m_mutex. Registry
 * keys live in m_keys, an ordered map from KeyId (lowercased machine plus root byte, and
 * lowercased trimmed path) to a Key that keeps its first-made spelling and its values under
 * lowercased names. Services and installed root devices write their own keys into that map, so
 * service and device calls change what the registry calls see. Public methods lock m_mutex
 * themselves, while makeKey, findKey, advance, findService, existingKey, localService and
 * findDevice expect it to be held already, so a method that calls another locking method must not
 * hold it at the time. Service states move on lazily: advance finishes pending transitions by
 * Clock::monotonicMs whenever a service is looked up, and removes a service marked for deletion
 * once it has stopped.
 */
#include "platform/sim/SimSystemSetup.h"

#include "platform/Clock.h"
#include "platform/HostFiles.h"
#include "platform/sim/SystemModel.h"
#include "platform/sim/WideText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Platform::Sim
{
namespace
{

// Status codes that the simulated calls return; 0 is success.
constexpr std::uint32_t Success = 0;
constexpr std::uint32_t FileNotFound = 2;
constexpr std::uint32_t PathNotFound = 3;
constexpr std::uint32_t AccessDenied = 5;
constexpr std::uint32_t NoMoreItems = 259;
constexpr std::uint32_t DatabaseLocked = 1055;
constexpr std::uint32_t AlreadyRunning = 1056;
constexpr std::uint32_t NoSuchService = 1060;
constexpr std::uint32_t NotActive = 1062;
constexpr std::uint32_t MarkedForDelete = 1072;
constexpr std::uint32_t ServiceExists = 1073;
constexpr std::uint32_t NotLocked = 1071;
constexpr std::uint32_t ManagementUnavailable = 0x80041003;

std::u16string lower(std::u16string text)
{
    for (char16_t& c : text)
    {
        if (c >= u'A' && c <= u'Z')
        {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return text;
}

// Strips only leading and trailing backslashes: "\Soft\X\" becomes "Soft\X", and a path of only
// backslashes becomes empty, meaning the root.
std::u16string trimmedPath(const std::u16string& path)
{
    std::size_t begin = 0;
    std::size_t end = path.size();
    while (begin < end && path[begin] == u'\\')
    {
        ++begin;
    }
    while (end > begin && path[end - 1] == u'\\')
    {
        --end;
    }
    return path.substr(begin, end - begin);
}

bool isPending(std::uint32_t state)
{
    return state == ServiceState::StartPending || state == ServiceState::StopPending;
}

} // namespace

SimSystemSetup::SimSystemSetup() = default;

// Each model node becomes a SCSIAdapter device with a fixed class GUID. Its hardware IDs form a
// NUL-separated list with an extra NUL: IDs "A" and "B" give "A\0B\0\0", and no IDs gives "\0".
std::shared_ptr<SimSystemSetup> SimSystemSetup::fromModel(const SystemModel& model)
{
    auto setup = std::make_shared<SimSystemSetup>();
    auto wide = [](const std::string& text) { return widen(text); };
    for (const SimDevNode& node : model.nodes)
    {
        SetupDevice device;
        device.instanceId = wide(node.instanceId);
        device.className = u"SCSIAdapter";
        device.classGuid = u"{5A59A000-0000-4000-8000-000000000001}";
        for (const std::string& id : node.hardwareIds)
        {
            device.hardwareIds += wide(id) + u'\0';
        }
        device.hardwareIds += u'\0';
        setup->addDevice(device);
        // A service named by several nodes is added only once, in the Running state with start
        // type 0.
        if (node.service && !setup->serviceState(wide(*node.service)))
        {
            ServiceConfig config;
            config.name = wide(*node.service);
            config.executablePath = u"System32\\drivers\\" + config.name + u".sys";
            config.startType = 0;
            setup->addService(config, ServiceState::Running);
        }
    }
    return setup;
}

// An empty machine name means the local machine, which is always reachable. Other machines are
// reachable only after addMachine, compared without regard to case.
bool SimSystemSetup::reachable(const std::u16string& machine) const
{
    return machine.empty() || m_machines.count(lower(machine)) != 0;
}

// Machine "" with the local-machine root and path "\Software\App\" gives ("|" followed by the
// root's low byte, "software\app"). A key therefore matches regardless of case and of outer
// backslashes.
SimSystemSetup::KeyId SimSystemSetup::keyId(const RegistryKeyName& key)
{
    std::u16string prefix = lower(key.machine);
    prefix += u'|';
    prefix += static_cast<char16_t>(static_cast<std::uint32_t>(key.root) & 0xFF);
    return {prefix, lower(trimmedPath(key.path))};
}

SimSystemSetup::Key* SimSystemSetup::findKey(const RegistryKeyName& key)
{
    auto it = m_keys.find(keyId(key));
    return it == m_keys.end() ? nullptr : &it->second;
}

const SimSystemSetup::Key* SimSystemSetup::findKey(const RegistryKeyName& key) const
{
    auto it = m_keys.find(keyId(key));
    return it == m_keys.end() ? nullptr : &it->second;
}

// Creates every level of the path: for "A\B\C" the map holds "a", "a\b" and "a\b\c".
SimSystemSetup::Key& SimSystemSetup::makeKey(const RegistryKeyName& key)
{
    // The host creates every missing parent on the way.
    const std::u16string path = trimmedPath(key.path);
    for (std::size_t at = path.find(u'\\'); at != std::u16string::npos; at = path.find(u'\\', at + 1))
    {
        RegistryKeyName parent = key;
        parent.path = path.substr(0, at);
        Key& made = m_keys[keyId(parent)];
        // Only a newly created entry has an empty name, so a key keeps the spelling it was first
        // made with.
        if (made.name.empty())
        {
            made.name = parent.path;
        }
    }
    Key& made = m_keys[keyId(key)];
    if (made.name.empty())
    {
        made.name = path;
    }
    return made;
}

void SimSystemSetup::addMachine(const std::u16string& machine)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_machines.insert(lower(machine));
}

void SimSystemSetup::putKey(const RegistryKeyName& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    makeKey(key);
}

void SimSystemSetup::putValue(const RegistryKeyName& key, const std::u16string& name,
                              const RegistryValue& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Test setup that creates the key, skipping the reachability and protection checks that
    // setValue makes. The value is stored under its lowercased name with its original spelling.
    makeKey(key).values[lower(name)] = {name, value};
}

void SimSystemSetup::protectKey(const RegistryKeyName& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    makeKey(key).isProtected = true;
}

bool SimSystemSetup::hasKey(const RegistryKeyName& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return findKey(key) != nullptr;
}

std::optional<RegistryValue> SimSystemSetup::value(const RegistryKeyName& key,
                                                   const std::u16string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Key* found = findKey(key);
    if (found == nullptr)
    {
        return std::nullopt;
    }
    auto it = found->values.find(lower(name));
    return it == found->values.end() ? std::nullopt : std::optional<RegistryValue>(it->second.second);
}

std::uint32_t SimSystemSetup::openKey(const RegistryKeyName& key, std::uint32_t access)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!reachable(key.machine))
    {
        return SystemSetup::NoRegistry;
    }
    const Key* found = findKey(key);
    if (found == nullptr)
    {
        return FileNotFound;
    }
    // A protected key lets the caller read, nothing more.
    return found->isProtected && (access & ~RegistryAccess::Read) != 0 ? AccessDenied : Success;
}

std::uint32_t SimSystemSetup::createKey(const RegistryKeyName& key, bool)
{
    // The second parameter is ignored.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!reachable(key.machine))
    {
        return SystemSetup::NoRegistry;
    }
    // The root itself cannot be created.
    if (trimmedPath(key.path).empty())
    {
        return AccessDenied;
    }
    const Key* found = findKey(key);
    // An existing protected key is refused. An existing unprotected key is left unchanged and the
    // call succeeds.
    if (found != nullptr && found->isProtected)
    {
        return AccessDenied;
    }
    makeKey(key);
    return Success;
}

std::uint32_t SimSystemSetup::queryValue(const RegistryKeyName& key, const std::u16string& name,
                                         RegistryValue& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!reachable(key.machine))
    {
        return SystemSetup::NoRegistry;
    }
    const Key* found = findKey(key);
    if (found == nullptr)
    {
        return FileNotFound;
    }
    // A missing key and a missing value both give FileNotFound.
    auto it = found->values.find(lower(name));
    if (it == found->values.end())
    {
        return FileNotFound;
    }
    value = it->second.second;
    return Success;
}

std::uint32_t SimSystemSetup::setValue(const RegistryKeyName& key, const std::u16string& name,
                                       const RegistryValue& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Key* found = nullptr;
    // Unlike putValue, the machine must be reachable and the key must already exist and not be
    // protected.
    if (const std::uint32_t error = existingKey(key, true, found); error != Success)
    {
        return error;
    }
    // Replaces any value whose name matches without regard to case, and stores the new spelling.
    found->values[lower(name)] = {name, value};
    return Success;
}

std::uint32_t SimSystemSetup::deleteValue(const RegistryKeyName& key, const std::u16string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Key* found = nullptr;
    if (const std::uint32_t error = existingKey(key, true, found); error != Success)
    {
        return error;
    }
    // A missing value gives FileNotFound, which the INF callers treat as success.
    return found->values.erase(lower(name)) != 0 ? Success : FileNotFound;
}

// Returns the index-th direct child of the key. With keys "a", "a\b", "a\b\c" and "a\d",
// enumerating "a" gives "b" for 0, "d" for 1, and NoMoreItems for 2.
std::uint32_t SimSystemSetup::enumerateSubkey(const RegistryKeyName& key, std::uint32_t index,
                                              std::u16string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!reachable(key.machine))
    {
        return SystemSetup::NoRegistry;
    }
    if (findKey(key) == nullptr)
    {
        return FileNotFound;
    }
    const KeyId id = keyId(key);
    const std::u16string prefix = id.second.empty() ? std::u16string() : id.second + u'\\';
    std::uint32_t seen = 0;
    // Paths that begin with the prefix sort together, so the walk starts at the first possible
    // match and stops at the first path that does not match or at a change of machine or root.
    for (auto it = m_keys.lower_bound({id.first, prefix}); it != m_keys.end() && it->first.first == id.first;
         ++it)
    {
        const std::u16string& path = it->first.second;
        if (path.compare(0, prefix.size(), prefix) != 0)
        {
            break;
        }
        // Skips the key itself (an empty path when listing the root) and any descendant deeper
        // than one level.
        if (path.size() == prefix.size() || path.find(u'\\', prefix.size()) != std::u16string::npos)
        {
            continue;
        }
        if (seen++ == index)
        {
            const std::u16string& full = it->second.name;
            const std::size_t last = full.find_last_of(u'\\');
            // The returned name is the last segment of the stored spelling, not of the lowercased
            // map key.
            name = last == std::u16string::npos ? full : full.substr(last + 1);
            return Success;
        }
    }
    return NoMoreItems;
}

std::uint32_t SimSystemSetup::deleteKey(const RegistryKeyName& key)
{
    std::u16string child;
    // Called before m_mutex is taken because enumerateSubkey locks it itself. A key with any
    // subkey is refused. If enumeration fails, the checks below give the reason.
    if (enumerateSubkey(key, 0, child) == Success)
    {
        return AccessDenied;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!reachable(key.machine))
    {
        return SystemSetup::NoRegistry;
    }
    auto it = m_keys.find(keyId(key));
    if (it == m_keys.end())
    {
        return FileNotFound;
    }
    if (it->second.isProtected)
    {
        return AccessDenied;
    }
    m_keys.erase(it);
    return Success;
}

// --- Services ----------------------------------------------------------------

RegistryKeyName SimSystemSetup::serviceKey(const std::u16string& name)
{
    // The local-machine key that holds a service's values; deleting a service removes it together
    // with every key below it.
    return {RegistryRoot::LocalMachine, {}, u"System\\CurrentControlSet\\Services\\" + name};
}

void SimSystemSetup::addService(const ServiceConfig& config, std::uint32_t state, ServiceTimes times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Service& service = m_services[lower(config.name)];
    // Replaces any earlier record, so every field not set below goes back to its default.
    service = Service{};
    service.config = config;
    service.state = state;
    service.times = times;
    Key& key = makeKey(serviceKey(config.name));
    auto dword = [](std::uint32_t number)
    {
        RegistryValue value{RegistryType::Dword, {}};
        for (int i = 0; i < 4; ++i)
        {
            value.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
        }
        return value;
    };
    // The map keys are lowercased because value lookups use lower(name); the second member keeps
    // the displayed spelling. ErrorControl is always 1.
    key.values[u"start"] = {u"Start", dword(config.startType)};
    key.values[u"type"] = {u"Type", dword(config.serviceType)};
    key.values[u"errorcontrol"] = {u"ErrorControl", dword(1)};
    RegistryValue image{RegistryType::ExpandString, {}};
    // ImagePath is stored as UTF-16LE with a terminator; "a" becomes 61 00 00 00.
    for (char16_t c : config.executablePath + u'\0')
    {
        image.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        image.data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    key.values[u"imagepath"] = {u"ImagePath", image};
}

void SimSystemSetup::setServiceTimes(const std::u16string& name, ServiceTimes times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_services.find(lower(name));
    if (it != m_services.end())
    {
        // A name with no service is ignored.
        it->second.times = times;
    }
}

std::optional<std::uint32_t> SimSystemSetup::serviceState(const std::u16string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Advances first, so a pending transition whose time has passed is reported as done, and a
    // service whose deletion has completed gives nullopt.
    advance(lower(name));
    auto it = m_services.find(lower(name));
    return it == m_services.end() ? std::nullopt : std::optional<std::uint32_t>(it->second.state);
}

std::uint32_t SimSystemSetup::startRequests(const std::u16string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_services.find(lower(name));
    // Does not advance. The count lasts until the service is removed or added again.
    return it == m_services.end() ? 0 : it->second.startRequests;
}

void SimSystemSetup::setDatabaseLockedByOther(bool locked)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lockedByOther = locked;
}

void SimSystemSetup::advance(const std::u16string& lowerName)
{
    auto it = m_services.find(lowerName);
    if (it == m_services.end())
    {
        return;
    }
    Service& service = it->second;
    // A start at t=1000 ms with startMs 500 reads as Running from the first lookup at or after
    // 1500 ms.
    if (isPending(service.state) && Clock::monotonicMs() >= service.pendingUntilMs)
    {
        if (service.state == ServiceState::StartPending)
        {
            service.state = ServiceState::Running;
        }
        else if (!service.times.hangsOnStop)
        {
            service.state = ServiceState::Stopped;
        }
    }
    if (service.markedForDeletion && service.state == ServiceState::Stopped)
    {
        const RegistryKeyName key = serviceKey(service.config.name);
        const KeyId id = keyId(key);
        // The trailing backslash keeps "Services\foo" from removing "Services\foobar".
        const std::u16string prefix = id.second + u'\\';
        for (auto k = m_keys.begin(); k != m_keys.end();)
        {
            const bool below =
                k->first.first == id.first &&
                (k->first.second == id.second || k->first.second.compare(0, prefix.size(), prefix) == 0);
            k = below ? m_keys.erase(k) : std::next(k);
        }
        // Erasing the record invalidates it, so callers look the name up again after advance.
        m_services.erase(it);
    }
}

SimSystemSetup::Service* SimSystemSetup::findService(const std::u16string& machine,
                                                     const std::u16string& name)
{
    // Only the local machine has services.
    if (!machine.empty())
    {
        return nullptr;
    }
    advance(lower(name));
    auto it = m_services.find(lower(name));
    return it == m_services.end() ? nullptr : &it->second;
}

std::uint32_t SimSystemSetup::existingKey(const RegistryKeyName& key, bool forChange, Key*& found)
{
    found = nullptr;
    if (!reachable(key.machine))
    {
        return SystemSetup::NoRegistry;
    }
    found = findKey(key);
    if (found == nullptr)
    {
        return FileNotFound;
    }
    // Protection blocks only changes; forChange false lets a protected key be read.
    if (forChange && found->isProtected)
    {
        return AccessDenied;
    }
    return Success;
}

std::uint32_t SimSystemSetup::localService(const std::u16string& machine, const std::u16string& name,
                                           bool refuseMarked, Service*& service)
{
    service = nullptr;
    if (!machine.empty())
    {
        // Checks run in order: remote machine, then unknown service, then (when refuseMarked)
        // deletion pending.
        return SystemSetup::NoServiceManager;
    }
    service = findService(machine, name);
    if (service == nullptr)
    {
        return NoSuchService;
    }
    if (refuseMarked && service->markedForDeletion)
    {
        return MarkedForDelete;
    }
    return Success;
}

std::uint32_t SimSystemSetup::openServiceManager(const std::u16string& machine)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return machine.empty() ? Success : SystemSetup::NoServiceManager;
}

std::uint32_t SimSystemSetup::lockServiceDatabase(const std::u16string& machine)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!machine.empty())
    {
        return SystemSetup::NoServiceManager;
    }
    // The lock has one holder: locking again while the caller already holds it also gives
    // DatabaseLocked. setDatabaseLockedByOther stands for another holder.
    if (m_lockedByOther || m_lockedByCaller)
    {
        return DatabaseLocked;
    }
    m_lockedByCaller = true;
    return Success;
}

std::uint32_t SimSystemSetup::unlockServiceDatabase(const std::u16string& machine)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!machine.empty())
    {
        return SystemSetup::NoServiceManager;
    }
    // Unlocking without holding the lock gives NotLocked, and m_lockedByOther is never cleared
    // here.
    if (!m_lockedByCaller)
    {
        return NotLocked;
    }
    m_lockedByCaller = false;
    return Success;
}

std::uint32_t SimSystemSetup::queryServiceDatabaseLock(const std::u16string& machine, bool& locked)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!machine.empty())
    {
        return SystemSetup::NoServiceManager;
    }
    locked = m_lockedByOther || m_lockedByCaller;
    return Success;
}

std::uint32_t SimSystemSetup::createService(const std::u16string& machine, const ServiceConfig& config)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!machine.empty())
        {
            return SystemSetup::NoServiceManager;
        }
        if (Service* existing = findService(machine, config.name))
        {
            // A service marked for deletion keeps its record until it stops, so its name cannot be
            // reused before then.
            return existing->markedForDeletion ? MarkedForDelete : ServiceExists;
        }
    }
    // Runs after the scoped lock is released because addService takes m_mutex itself. The new
    // service starts Stopped with default times.
    addService(config, ServiceState::Stopped, {});
    return Success;
}

std::uint32_t SimSystemSetup::queryServiceState(const std::u16string& machine, const std::u16string& name,
                                                std::uint32_t& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Service* service = nullptr;
    if (const std::uint32_t error = localService(machine, name, false, service); error != Success)
    {
        return error;
    }
    state = service->state;
    return Success;
}

std::uint32_t SimSystemSetup::startService(const std::u16string& machine, const std::u16string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Service* service = nullptr;
    if (const std::uint32_t error = localService(machine, name, true, service); error != Success)
    {
        return error;
    }
    // Only a Stopped service starts. StartPending, Running and StopPending all give
    // AlreadyRunning.
    if (service->state != ServiceState::Stopped)
    {
        return AlreadyRunning;
    }
    ++service->startRequests;
    service->state = ServiceState::StartPending;
    // With startMs 0 the service reads as Running at its next lookup.
    service->pendingUntilMs = Clock::monotonicMs() + service->times.startMs;
    return Success;
}

std::uint32_t SimSystemSetup::controlService(const std::u16string& machine, const std::u16string& name,
                                             std::uint32_t control, std::uint32_t& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Service* service = nullptr;
    if (const std::uint32_t error = localService(machine, name, false, service); error != Success)
    {
        return error;
    }
    // Only Stop acts. Other control codes just report the current state, and stopping a stopped
    // service gives NotActive.
    if (control == ServiceControlCode::Stop)
    {
        if (service->state == ServiceState::Stopped)
        {
            state = service->state;
            return NotActive;
        }
        // A repeated stop while already stopping does not push the deadline back.
        if (service->state != ServiceState::StopPending)
        {
            service->state = ServiceState::StopPending;
            service->pendingUntilMs = Clock::monotonicMs() + service->times.stopMs;
        }
    }
    state = service->state;
    return Success;
}

std::uint32_t SimSystemSetup::deleteService(const std::u16string& machine, const std::u16string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Service* service = nullptr;
    if (const std::uint32_t error = localService(machine, name, true, service); error != Success)
    {
        return error;
    }
    // Writes a DeleteFlag of 1. If the service is already stopped, advance removes it at once;
    // otherwise it stays until it has stopped and is looked up. A second delete gets
    // MarkedForDelete.
    service->markedForDeletion = true;
    RegistryValue flag{RegistryType::Dword, {1, 0, 0, 0}};
    makeKey(serviceKey(service->config.name)).values[u"deleteflag"] = {u"DeleteFlag", flag};
    advance(lower(name));
    return Success;
}

// --- Devices -----------------------------------------------------------------

void SimSystemSetup::addDevice(const SetupDevice& device, bool inUse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The device has no driver or description until updateDriverForDevices or installRootDevice
    // sets them.
    m_devices.push_back({device, inUse, {}, {}});
}

const SimSystemSetup::Device* SimSystemSetup::findDevice(const std::u16string& instanceId) const
{
    for (const Device& device : m_devices)
    {
        // Compares without regard to case and returns the first match, or null.
        if (lower(device.setup.instanceId) == lower(instanceId))
        {
            return &device;
        }
    }
    return nullptr;
}

std::string SimSystemSetup::deviceDriver(const std::u16string& instanceId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Device* device = findDevice(instanceId);
    return device != nullptr ? device->driver : std::string();
}

std::u16string SimSystemSetup::deviceDriverDescription(const std::u16string& instanceId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Device* device = findDevice(instanceId);
    return device != nullptr ? device->driverDescription : std::u16string();
}

std::vector<SetupDevice> SimSystemSetup::presentDevices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SetupDevice> devices;
    for (const Device& device : m_devices)
    {
        devices.push_back(device.setup);
    }
    return devices;
}

std::uint32_t SimSystemSetup::updateDriverForDevices(const std::u16string& hardwareId,
                                                     const std::string& infPath, bool, bool& rebootNeeded)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    rebootNeeded = false;
    bool found = false;
    const std::u16string wanted = lower(hardwareId);
    for (Device& device : m_devices)
    {
        const std::u16string& ids = device.setup.hardwareIds;
        // Walks the NUL-separated list and stops at its empty final entry. "X\1\0X\2\0\0" is
        // checked as "X\1" and then "X\2".
        for (std::size_t at = 0; at < ids.size() && ids[at] != u'\0';)
        {
            const std::size_t end = std::min(ids.find(u'\0', at), ids.size());
            if (lower(ids.substr(at, end - at)) == wanted)
            {
                found = true;
                device.driver = infPath;
                // Every matching device gets the INF. A reboot is needed if any of them is in use.
                rebootNeeded = rebootNeeded || device.inUse;
                break;
            }
            at = end + 1;
        }
    }
    return found ? Success : SystemSetup::NoSuchDevice;
}

void SimSystemSetup::setComputerSystems(std::vector<ComputerSystemRecord> records, bool reachable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_computerSystems = std::move(records);
    m_managementReachable = reachable;
}

std::uint32_t SimSystemSetup::computerSystems(std::vector<ComputerSystemRecord>& records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // When management is unreachable, the output list is cleared as well as the error returned.
    if (!m_managementReachable)
    {
        records.clear();
        return ManagementUnavailable;
    }
    records = m_computerSystems;
    return Success;
}

} // namespace Platform::Sim

namespace Platform::Sim
{

void SimSystemSetup::addSetupClass(const std::u16string& className)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setupClasses.insert(lower(className));
}

void SimSystemSetup::setFileInUse(const std::string& hostPath, bool inUse)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string key = hostPath;
    // Lowercases the path byte by byte, so lookups ignore ASCII case.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (inUse)
    {
        m_filesInUse.insert(key);
    }
    else
    {
        m_filesInUse.erase(key);
    }
}

bool SimSystemSetup::fileInUse(const std::string& hostPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string key = hostPath;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return m_filesInUse.count(key) != 0;
}

std::uint32_t SimSystemSetup::installRootDevice(const std::u16string& className,
                                                const std::u16string& deviceName, const std::string& infPath,
                                                bool& rebootNeeded)
{
    rebootNeeded = false;
    std::vector<std::u16string> drivers;
    // Reads the INF before m_mutex is taken. Its result is checked only after the class check and
    // the choice of instance ID.
    const std::uint32_t listed = classDrivers(infPath, drivers);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The class must have been registered with addSetupClass.
    if (m_setupClasses.count(lower(className)) == 0)
    {
        return SystemSetup::NoSuchClass;
    }
    // The first instance number no device of the name holds.
    std::u16string instanceId;
    for (unsigned number = 0; instanceId.empty(); ++number)
    {
        std::u16string digits = widen(std::to_string(number));
        // Numbers are zero-padded to four digits: 7 becomes "0007", while 12345 stays as it is.
        digits.insert(0, digits.size() < 4 ? 4 - digits.size() : 0, u'0');
        const std::u16string candidate = u"ROOT\\" + deviceName + u"\\" + digits;
        // Takes the first free ID: ROOT\Name\0000, then 0001, and so on.
        instanceId = findDevice(candidate) != nullptr ? std::u16string() : candidate;
    }
    // The device is registered before its driver list is built; one that
    // cannot be installed does not stay (its record is never written).
    if (listed != Success)
    {
        return listed;
    }
    if (drivers.empty())
    {
        // An INF whose models sections have no lines gives NoDriverSelected.
        return SystemSetup::NoDriverSelected;
    }
    SetupDevice made;
    made.instanceId = instanceId;
    made.className = className;
    made.hardwareIds = std::u16string(1, u'\0');
    // The description is the last entry from classDrivers. The device is not in use and has an
    // empty hardware-ID list.
    m_devices.push_back({made, false, infPath, drivers.back()});
    // The configuration manager's record of the new device.
    const RegistryKeyName key{
        RegistryRoot::LocalMachine, {}, u"System\\CurrentControlSet\\Enum\\" + instanceId};
    RegistryValue classValue{RegistryType::String, {}};
    for (char16_t c : className + u'\0')
    {
        classValue.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        classValue.data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    // Class is stored as UTF-16LE with a terminator, in the same layout as the INF strings.
    makeKey(key).values[u"class"] = {u"Class", classValue};
    return 0;
}

std::uint32_t SimSystemSetup::removeDevice(const std::u16string& className, const std::u16string& instanceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_setupClasses.count(lower(className)) == 0)
    {
        return SystemSetup::NoSuchClass;
    }
    // Both the instance ID and the class must match, without regard to case. Only the device's own
    // Enum key entry is erased.
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it)
    {
        if (lower(it->setup.instanceId) == lower(instanceId) &&
            lower(it->setup.className) == lower(className))
        {
            m_devices.erase(it);
            m_keys.erase(
                keyId({RegistryRoot::LocalMachine, {}, u"System\\CurrentControlSet\\Enum\\" + instanceId}));
            return 0;
        }
    }
    return SystemSetup::NoSuchDevice;
}

} // namespace Platform::Sim

namespace Platform::Sim
{
namespace
{

constexpr const char* ShortcutHeader = "[Shortcut]";
constexpr const char* ShortcutFields[] = {"Description=", "Target=", "Arguments=", "WorkingDirectory="};

// The index must be below 4. The pointers follow the order of ShortcutFields.
std::u16string* shortcutField(Shortcut& shortcut, std::size_t index)
{
    std::u16string* fields[] = {&shortcut.description, &shortcut.target, &shortcut.arguments,
                                &shortcut.workingDirectory};
    return fields[index];
}

} // namespace

void SimSystemSetup::setShellAvailable(bool available)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shellAvailable = available;
}

void SimSystemSetup::setCommonProgramsFolder(const std::string& hostPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commonProgramsFolder = hostPath;
}

std::string SimSystemSetup::commonProgramsFolder()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Empty while the shell is unavailable, whatever folder was set.
    return m_shellAvailable ? m_commonProgramsFolder : std::string();
}

std::uint32_t SimSystemSetup::saveShortcut(const std::string& hostPath, const Shortcut& shortcut)
{
    {
        // The lock covers only the shell check and is released before any file I/O.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_shellAvailable)
        {
            return SystemSetup::NoShell;
        }
    }
    const std::filesystem::path file = HostFiles::localPath(hostPath);
    std::error_code error;
    // The parent folder must already exist; it is not created.
    if (!std::filesystem::is_directory(file.parent_path(), error))
    {
        return PathNotFound;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ShortcutHeader << "\r\n";
    Shortcut copy = shortcut;
    for (std::size_t i = 0; i < std::size(ShortcutFields); ++i)
    {
        // A line ends a value: a line break inside one is not kept.
        std::u16string value = *shortcutField(copy, i);
        std::replace_if(
            value.begin(), value.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
        // Writes "[Shortcut]" followed by Description=, Target=, Arguments= and WorkingDirectory=
        // lines, each ending in CRLF and with the value narrowed from UTF-16.
        out << ShortcutFields[i] << narrow(value) << "\r\n";
    }
    out.close();
    // Any stream failure, including failure to open, gives AccessDenied.
    return out ? Success : AccessDenied;
}

std::optional<Shortcut> SimSystemSetup::readShortcut(const std::string& hostPath)
{
    std::ifstream in(HostFiles::localPath(hostPath), std::ios::binary);
    std::string line;
    // Fails if the file is unreadable or its first line does not begin with the header.
    if (!in || !std::getline(in, line) || line.rfind(ShortcutHeader, 0) != 0)
    {
        return std::nullopt;
    }
    Shortcut shortcut;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            // Removes the CR that saveShortcut writes before each newline.
            line.pop_back();
        }
        for (std::size_t i = 0; i < std::size(ShortcutFields); ++i)
        {
            const std::string field = ShortcutFields[i];
            // Fields are matched by prefix. Later lines overwrite earlier ones, unknown lines are
            // ignored, and missing fields stay empty.
            if (line.rfind(field, 0) == 0)
            {
                *shortcutField(shortcut, i) = widen(line.substr(field.size()));
            }
        }
    }
    return shortcut;
}

} // namespace Platform::Sim
