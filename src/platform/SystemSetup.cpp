/*
 * Keeps the process-wide SystemSetup backend and the table of INF directory ids. installBackend
 * stores a shared pointer in a locked slot. backend() reads that slot and, when it is empty, hands
 * out one shared AbsentSystemSetup, so callers never receive null. AbsentSystemSetup fails
 * registry calls with NoRegistry and service calls with NoServiceManager, and reports no devices,
 * open files, records, INF files or shell.
 */
#include "platform/SystemSetup.h"

#include "platform/LockedValue.h"

namespace Platform
{
namespace
{

// The answers of a machine whose registry, service control manager and
// management service cannot be reached and that has no present device.
class AbsentSystemSetup : public SystemSetupBackend
{
public:
    // Registry calls fail with NoRegistry and leave output arguments, such as the value or subkey
    // name, as the caller passed them.
    std::uint32_t openKey(const RegistryKeyName&, std::uint32_t) override { return SystemSetup::NoRegistry; }
    std::uint32_t createKey(const RegistryKeyName&, bool) override { return SystemSetup::NoRegistry; }
    std::uint32_t queryValue(const RegistryKeyName&, const std::u16string&, RegistryValue&) override
    {
        return SystemSetup::NoRegistry;
    }
    std::uint32_t setValue(const RegistryKeyName&, const std::u16string&, const RegistryValue&) override
    {
        return SystemSetup::NoRegistry;
    }
    std::uint32_t deleteValue(const RegistryKeyName&, const std::u16string&) override
    {
        return SystemSetup::NoRegistry;
    }
    std::uint32_t enumerateSubkey(const RegistryKeyName&, std::uint32_t, std::u16string&) override
    {
        return SystemSetup::NoRegistry;
    }
    std::uint32_t deleteKey(const RegistryKeyName&) override { return SystemSetup::NoRegistry; }

    // Service calls likewise return NoServiceManager without writing the locked flag or the state
    // output.
    std::uint32_t openServiceManager(const std::u16string&) override { return SystemSetup::NoServiceManager; }
    std::uint32_t lockServiceDatabase(const std::u16string&) override
    {
        return SystemSetup::NoServiceManager;
    }
    std::uint32_t unlockServiceDatabase(const std::u16string&) override
    {
        return SystemSetup::NoServiceManager;
    }
    std::uint32_t queryServiceDatabaseLock(const std::u16string&, bool&) override
    {
        return SystemSetup::NoServiceManager;
    }
    std::uint32_t createService(const std::u16string&, const ServiceConfig&) override
    {
        return SystemSetup::NoServiceManager;
    }
    std::uint32_t queryServiceState(const std::u16string&, const std::u16string&, std::uint32_t&) override
    {
        return SystemSetup::NoServiceManager;
    }
    std::uint32_t startService(const std::u16string&, const std::u16string&) override
    {
        return SystemSetup::NoServiceManager;
    }
    std::uint32_t controlService(const std::u16string&, const std::u16string&, std::uint32_t,
                                 std::uint32_t&) override
    {
        return SystemSetup::NoServiceManager;
    }
    std::uint32_t deleteService(const std::u16string&, const std::u16string&) override
    {
        return SystemSetup::NoServiceManager;
    }

    std::vector<SetupDevice> presentDevices() override { return {}; }
    // rebootNeeded is cleared before failing, so a caller that reads it after the error sees no
    // reboot request.
    std::uint32_t updateDriverForDevices(const std::u16string&, const std::string&, bool,
                                         bool& rebootNeeded) override
    {
        rebootNeeded = false;
        return SystemSetup::NoSuchDevice;
    }

    std::uint32_t installRootDevice(const std::u16string&, const std::u16string&, const std::string&,
                                    bool& rebootNeeded) override
    {
        rebootNeeded = false;
        return SystemSetup::NoSuchClass;
    }
    std::uint32_t removeDevice(const std::u16string&, const std::u16string&) override
    {
        return SystemSetup::NoSuchClass;
    }
    bool fileInUse(const std::string&) override { return false; }

    // Unlike the registry and service calls, this one succeeds: the query finds no record, so the
    // list is emptied and 0 is returned.
    std::uint32_t computerSystems(std::vector<ComputerSystemRecord>& records) override
    {
        records.clear();
        return 0;
    }

    // 2 is readInf's code for no such file. The sections list is left untouched, and the install
    // calls give the same answer.
    std::uint32_t readInf(const std::string&, std::vector<InfSection>&) override { return 2; }
    std::uint32_t installInfSection(const std::string&, const std::u16string&, std::uint32_t,
                                    const RegistryKeyName&, const std::string&) override
    {
        return 2;
    }
    std::uint32_t installInfServices(const std::string&, const std::u16string&) override { return 2; }

    // An empty folder is the contract's sign that the shell cannot be reached, matching the
    // NoShell that saveShortcut returns.
    std::string commonProgramsFolder() override { return {}; }
    std::uint32_t saveShortcut(const std::string&, const Shortcut&) override { return SystemSetup::NoShell; }
};

// The slot is a function-local static, so it is constructed on its first use, even when that use
// comes from another file's static initialiser.
LockedValue<std::shared_ptr<SystemSetupBackend>>& installed()
{
    static LockedValue<std::shared_ptr<SystemSetupBackend>> backend;
    return backend;
}

} // namespace

std::span<const InfDirectory> infDirectories()
{
    // The entries are kept in ascending id order, as the header promises. The array is static, so
    // the returned span stays valid for the whole run.
    static constexpr InfDirectory Directories[] = {
        {10, "SystemRoot", ""},
        {11, "SystemRoot", "\\system32"},
        {12, "SystemRoot", "\\system32\\drivers"},
        {17, "SystemRoot", "\\inf"},
        {18, "SystemRoot", "\\help"},
        {20, "SystemRoot", "\\fonts"},
        {24, "SystemDrive", ""},
        {50, "SystemRoot", "\\system"},
        {16406, "ALLUSERSPROFILE", ""},
        {16407, "ALLUSERSPROFILE", "\\Start Menu\\Programs"},
        {16408, "ALLUSERSPROFILE", "\\Start Menu\\Programs\\Startup"},
        {16409, "ALLUSERSPROFILE", "\\Desktop"},
        {16415, "ALLUSERSPROFILE", "\\Favorites"},
        {16419, "ALLUSERSPROFILE", "\\Application Data"},
        {16422, "ProgramFiles", ""},
        {16427, "ProgramFiles", "\\Common"},
    };
    return Directories;
}

void SystemSetup::installBackend(std::shared_ptr<SystemSetupBackend> backend)
{
    // Installing a null pointer returns the system to the absent backend, because backend() treats
    // an empty slot that way.
    installed().set(std::move(backend));
}

std::shared_ptr<SystemSetupBackend> SystemSetup::backend()
{
    // current is a shared pointer of its own, so this caller keeps the backend alive even if
    // another is installed in the meantime.
    std::shared_ptr<SystemSetupBackend> current = installed().get();
    if (!current)
    {
        // The absent backend is created once and shared, so repeated calls with no backend
        // installed return the same object.
        static const std::shared_ptr<SystemSetupBackend> absent = std::make_shared<AbsentSystemSetup>();
        current = absent;
    }
    return current;
}

} // namespace Platform
