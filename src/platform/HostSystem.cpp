/*
 * Routes each configuration manager, volume, registry, version resource, system version and
 * firmware record query to the process-wide backend held in one locked slot. Each call first takes
 * its own shared pointer to the backend. A backend replaced or removed by installBackend while a
 * call runs therefore stays alive until that call returns. With no backend installed, each query
 * returns its not-found value instead of reaching the host.
 */
#include "platform/HostSystem.h"

#include "platform/LockedValue.h"
#include "platform/SystemError.h"

namespace Platform
{
namespace
{

// A function-local static is built on first use, so a query made during another file's static
// initialisation still finds a constructed slot.
LockedValue<std::shared_ptr<HostSystemBackend>>& installed()
{
    static LockedValue<std::shared_ptr<HostSystemBackend>> backend;
    return backend;
}

// Answer of windowsDirectory while no backend is installed.
constexpr const char* DefaultWindowsDirectory = "C:\\Windows";

} // namespace

// Null is accepted: it empties the slot, and every later query takes its default until a backend
// is installed again.
void HostSystem::installBackend(std::shared_ptr<HostSystemBackend> backend)
{
    installed().set(std::move(backend));
}

std::shared_ptr<HostSystemBackend> HostSystem::backend()
{
    return installed().get();
}

std::optional<std::vector<std::u16string>> HostSystem::presentInterfaces(std::string_view interfaceClass)
{
    auto current = backend();
    // With no backend the answer is an empty list, not an empty optional, so callers see no
    // interfaces rather than a listing that could not be had.
    return current ? current->presentInterfaces(interfaceClass) : std::vector<std::u16string>();
}

std::optional<std::u16string> HostSystem::interfaceProperty(const std::u16string& interfacePath,
                                                            const DevicePropertyKey& key)
{
    auto current = backend();
    return current ? current->interfaceProperty(interfacePath, key) : std::nullopt;
}

std::optional<DevNode> HostSystem::locateNode(const std::u16string& instanceId)
{
    auto current = backend();
    return current ? current->locateNode(instanceId) : std::nullopt;
}

std::optional<std::u16string> HostSystem::nodeTextProperty(DevNode node, const DevicePropertyKey& key)
{
    auto current = backend();
    return current ? current->nodeTextProperty(node, key) : std::nullopt;
}

std::optional<std::uint32_t> HostSystem::nodeNumberProperty(DevNode node, const DevicePropertyKey& key)
{
    auto current = backend();
    return current ? current->nodeNumberProperty(node, key) : std::nullopt;
}

std::optional<DevNode> HostSystem::parentNode(DevNode node)
{
    auto current = backend();
    return current ? current->parentNode(node) : std::nullopt;
}

std::optional<DevNode> HostSystem::firstChildNode(DevNode node)
{
    auto current = backend();
    return current ? current->firstChildNode(node) : std::nullopt;
}

std::optional<DevNode> HostSystem::nextSiblingNode(DevNode node)
{
    auto current = backend();
    return current ? current->nextSiblingNode(node) : std::nullopt;
}

std::optional<std::u16string> HostSystem::nodeDeviceId(DevNode node)
{
    auto current = backend();
    return current ? current->nodeDeviceId(node) : std::nullopt;
}

std::vector<std::string> HostSystem::volumeNames()
{
    auto current = backend();
    return current ? current->volumeNames() : std::vector<std::string>();
}

std::optional<std::vector<std::string>> HostSystem::volumeMountPoints(const std::string& volumeName)
{
    auto current = backend();
    return current ? current->volumeMountPoints(volumeName) : std::nullopt;
}

std::optional<RegistryKey> HostSystem::openLocalMachineKey(const std::string& path)
{
    auto current = backend();
    return current ? current->openLocalMachineKey(path) : std::nullopt;
}

std::uint32_t HostSystem::enumerateSubkey(RegistryKey key, std::uint32_t index, std::size_t capacity,
                                          std::string& name)
{
    auto current = backend();
    // With no backend every index fails with the invalid-handle code, so an enumeration loop that
    // stops on any non-zero result ends at index 0 with `name` untouched.
    return current ? current->enumerateSubkey(key, index, capacity, name) : SystemError::InvalidHandle;
}

void HostSystem::closeKey(RegistryKey key)
{
    // With no backend the key is dropped without any call.
    if (auto current = backend())
    {
        current->closeKey(key);
    }
}

std::string HostSystem::windowsDirectory()
{
    auto current = backend();
    return current ? current->windowsDirectory() : std::string(DefaultWindowsDirectory);
}

std::optional<FileVersionResource> HostSystem::fileVersionResource(const std::string& path)
{
    auto current = backend();
    return current ? current->fileVersionResource(path) : std::nullopt;
}

std::optional<OperatingSystemVersion> HostSystem::operatingSystemVersion()
{
    auto current = backend();
    return current ? current->operatingSystemVersion() : std::nullopt;
}

bool HostSystem::platformRecordSourceAvailable()
{
    auto current = backend();
    // The short-circuit means no backend answers false without any call.
    return current && current->platformRecordSourceAvailable();
}

bool HostSystem::readPlatformRecord(const std::string& name, std::span<std::uint8_t> buffer,
                                    std::int32_t& length)
{
    auto current = backend();
    // With no backend this returns false and leaves both `buffer` and `length` as the caller set
    // them.
    return current && current->readPlatformRecord(name, buffer, length);
}

} // namespace Platform
