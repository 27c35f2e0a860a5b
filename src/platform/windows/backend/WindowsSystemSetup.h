#pragma once

#include "platform/SystemSetup.h"

#include <map>
#include <mutex>

namespace Platform::Windows
{

// The machine's own registry, service control manager, device setup
// functions, driver-update entry point, management service and shell, for the
// installer library.
//
// Every registry call opens the key with the access the caller asked for (or
// the least the call needs), and no key is given an access list of its own:
// a new key takes what its parent passes on. A key named by a machine is
// reached through that machine's remote registry. Values are written with
// the byte count of their data. The service database lock taken here is held
// until it is released here; one never released the system releases when the
// process ends (nothing calls the service control manager while the library
// unloads). A file is in use when it cannot be opened for writing because
// another handle denies that sharing.
class WindowsSystemSetup : public SystemSetupBackend
{
public:
    std::uint32_t openKey(const RegistryKeyName& key, std::uint32_t access) override;
    std::uint32_t createKey(const RegistryKeyName& key, bool isVolatile) override;
    std::uint32_t queryValue(const RegistryKeyName& key, const std::u16string& name,
                             RegistryValue& value) override;
    std::uint32_t setValue(const RegistryKeyName& key, const std::u16string& name,
                           const RegistryValue& value) override;
    std::uint32_t deleteValue(const RegistryKeyName& key, const std::u16string& name) override;
    std::uint32_t enumerateSubkey(const RegistryKeyName& key, std::uint32_t index,
                                  std::u16string& name) override;
    std::uint32_t deleteKey(const RegistryKeyName& key) override;

    std::uint32_t openServiceManager(const std::u16string& machine) override;
    std::uint32_t lockServiceDatabase(const std::u16string& machine) override;
    std::uint32_t unlockServiceDatabase(const std::u16string& machine) override;
    std::uint32_t queryServiceDatabaseLock(const std::u16string& machine, bool& locked) override;
    std::uint32_t createService(const std::u16string& machine, const ServiceConfig& config) override;
    std::uint32_t queryServiceState(const std::u16string& machine, const std::u16string& name,
                                    std::uint32_t& state) override;
    std::uint32_t startService(const std::u16string& machine, const std::u16string& name) override;
    std::uint32_t controlService(const std::u16string& machine, const std::u16string& name,
                                 std::uint32_t control, std::uint32_t& state) override;
    std::uint32_t deleteService(const std::u16string& machine, const std::u16string& name) override;

    std::vector<SetupDevice> presentDevices() override;
    std::uint32_t updateDriverForDevices(const std::u16string& hardwareId, const std::string& infPath,
                                         bool force, bool& rebootNeeded) override;
    std::uint32_t installRootDevice(const std::u16string& className, const std::u16string& deviceName,
                                    const std::string& infPath, bool& rebootNeeded) override;
    std::uint32_t removeDevice(const std::u16string& className, const std::u16string& instanceId) override;
    bool fileInUse(const std::string& hostPath) override;

    // Setup information files through the system's setup functions: the
    // section names as an initialisation file's (a repeated header once, as
    // the setup functions hold all its lines under it), each line's fields
    // by index; installs with no message handler, so never files.
    std::uint32_t readInf(const std::string& hostPath, std::vector<InfSection>& sections) override;
    std::uint32_t installInfSection(const std::string& hostPath, const std::u16string& section,
                                    std::uint32_t flags, const RegistryKeyName& root,
                                    const std::string& sourceRoot) override;
    std::uint32_t installInfServices(const std::string& hostPath, const std::u16string& section) override;

    std::uint32_t computerSystems(std::vector<ComputerSystemRecord>& records) override;

    // The shell's programs folder of all users, and shortcuts saved through
    // its link object.
    std::string commonProgramsFolder() override;
    std::uint32_t saveShortcut(const std::string& hostPath, const Shortcut& shortcut) override;

    // How long the management query waits for its records, on the clock.
    static constexpr std::uint64_t ManagementWaitMs = 30000;

private:
    // A service database lock held for a machine: the manager it was taken
    // through and the lock itself.
    struct HeldLock
    {
        void* manager = nullptr;
        void* lock = nullptr;
    };

    std::mutex m_mutex;
    // By the machine's name in lower case (empty: this one).
    std::map<std::u16string, HeldLock> m_locks;
};

} // namespace Platform::Windows
