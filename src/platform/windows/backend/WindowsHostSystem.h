#pragma once

#include "platform/HostSystem.h"

namespace Platform::Windows
{

// The machine's own answers to the host system queries: the configuration
// manager (cfgmgr32), the volume manager, the registry under
// HKEY_LOCAL_MACHINE, the Windows directory, file version resources, the
// system's version and the firmware's environment variables (in the
// catalogue's namespace, read with the system-environment privilege enabled
// for the read).
class WindowsHostSystem : public HostSystemBackend
{
public:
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
};

} // namespace Platform::Windows
