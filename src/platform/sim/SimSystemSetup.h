#pragma once

#include "platform/SystemSetup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Platform::Sim
{

class SystemModel;

// How long a simulated service takes to start and to stop.
struct ServiceTimes
{
    std::uint64_t startMs = 300;
    std::uint64_t stopMs = 300;
    bool hangsOnStop = false;
};

// The simulated host's registry, service control manager, present devices
// and management records, answered the way the host system answers them.
//
// Registry: a store of keys per machine and root; a key holds named values
// and may carry an access list that refuses the caller writes and deletes
// (a protected key). A key with subkeys cannot be deleted (5), as the host's
// plain key delete refuses it.
//
// Services: each has its configuration and a state that moves with the
// clock: a start request makes it start-pending for its start time, then
// running; a stop request stop-pending for its stop time, then stopped (a
// service that hangs on stop stays stop-pending). A service deleted while it
// runs is marked for deletion ("DeleteFlag" 1 in its key) and goes when it
// has stopped. Creating a service writes its key below
// "System\CurrentControlSet\Services" of the local machine, as the host does.
//
// Shell: the programs folder of all users is "C:\ProgramData\Start
// Menu\Programs" (below the drive root, Platform::HostFiles), unless set
// otherwise; a shortcut is a text file, "[Shortcut]" followed by the lines
// "Description=", "Target=", "Arguments=" and "WorkingDirectory=" in UTF-8.
// Without the shell (setShellAvailable) the folder is empty and no shortcut
// is saved.
class SimSystemSetup : public SystemSetupBackend
{
public:
    SimSystemSetup();
    // The host around a machine: its device nodes present (class "SCSIAdapter"),
    // their services installed and running.
    static std::shared_ptr<SimSystemSetup> fromModel(const SystemModel& model);

    // Set-up and inspection (tests and topologies).
    void addMachine(const std::u16string& machine);
    void putValue(const RegistryKeyName& key, const std::u16string& name, const RegistryValue& value);
    void putKey(const RegistryKeyName& key);
    void protectKey(const RegistryKeyName& key);
    bool hasKey(const RegistryKeyName& key) const;
    std::optional<RegistryValue> value(const RegistryKeyName& key, const std::u16string& name) const;
    void addService(const ServiceConfig& config, std::uint32_t state, ServiceTimes times = {});
    void setServiceTimes(const std::u16string& name, ServiceTimes times);
    // The state now; nothing when the service does not exist.
    std::optional<std::uint32_t> serviceState(const std::u16string& name);
    std::uint32_t startRequests(const std::u16string& name) const;
    // Another program holds the service database lock.
    void setDatabaseLockedByOther(bool locked);
    void addDevice(const SetupDevice& device, bool inUse = false);
    // The INF the device's driver was last updated from; empty when none.
    std::string deviceDriver(const std::u16string& instanceId) const;
    // The description of the class driver a root device was installed with;
    // empty when none.
    std::u16string deviceDriverDescription(const std::u16string& instanceId) const;
    // A setup class root devices may be made of.
    void addSetupClass(const std::u16string& className);
    // The system holds the file open (compared without case).
    void setFileInUse(const std::string& hostPath, bool inUse = true);
    void setComputerSystems(std::vector<ComputerSystemRecord> records, bool reachable = true);
    void setShellAvailable(bool available);
    void setCommonProgramsFolder(const std::string& hostPath);
    // The shortcut saved as the file at the host path; nothing when there is
    // no such file or it holds no shortcut.
    static std::optional<Shortcut> readShortcut(const std::string& hostPath);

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

    // Setup information files through the simulated host's INF reader
    // (InfReader). Registry entries ("AddReg" and "DelReg" sections, roots
    // HKLM, HKCU, HKCR, HKU and HKR) are applied as the system applies them;
    // an entry whose flags ask for what is not modelled here (appending to a
    // list, the 32- or 64-bit view), or a section that asks for
    // initialisation files, log configurations or profile items, fails with
    // 50. Services: "AddService" creates one from its install section (1073
    // when it exists, as the service manager answers), "DelService" deletes
    // one.
    std::uint32_t readInf(const std::string& hostPath, std::vector<InfSection>& sections) override;
    std::uint32_t installInfSection(const std::string& hostPath, const std::u16string& section,
                                    std::uint32_t flags, const RegistryKeyName& root,
                                    const std::string& sourceRoot) override;
    std::uint32_t installInfServices(const std::string& hostPath, const std::u16string& section) override;

    std::uint32_t computerSystems(std::vector<ComputerSystemRecord>& records) override;

    std::string commonProgramsFolder() override;
    std::uint32_t saveShortcut(const std::string& hostPath, const Shortcut& shortcut) override;

private:
    struct Key
    {
        std::u16string name;
        std::map<std::u16string, std::pair<std::u16string, RegistryValue>> values;
        bool isProtected = false;
    };
    struct Service
    {
        ServiceConfig config;
        std::uint32_t state = ServiceState::Stopped;
        std::uint64_t pendingUntilMs = 0;
        ServiceTimes times;
        bool markedForDeletion = false;
        std::uint32_t startRequests = 0;
    };
    struct Device
    {
        SetupDevice setup;
        bool inUse = false;
        std::string driver;
        std::u16string driverDescription;
    };

    using KeyId = std::pair<std::u16string, std::u16string>; // machine and root, path

    // The device with the instance id (compared without case); m_mutex held.
    const Device* findDevice(const std::u16string& instanceId) const;

    bool reachable(const std::u16string& machine) const;
    static KeyId keyId(const RegistryKeyName& key);
    Key* findKey(const RegistryKeyName& key);
    const Key* findKey(const RegistryKeyName& key) const;
    Key& makeKey(const RegistryKeyName& key);
    Service* findService(const std::u16string& machine, const std::u16string& name);
    // The existing key, or the error that stands for it: no registry on an
    // unreachable machine, no such key, or (for a change) a protected key.
    // m_mutex held.
    std::uint32_t existingKey(const RegistryKeyName& key, bool forChange, Key*& found);
    // The named service of this machine, or the error that stands for it:
    // no service manager for another machine, no such service, or (when
    // refusing those) a service marked for deletion. m_mutex held.
    std::uint32_t localService(const std::u16string& machine, const std::u16string& name, bool refuseMarked,
                               Service*& service);
    // Moves a pending service on to the state its time has reached, and
    // removes it when it has stopped and is marked for deletion.
    void advance(const std::u16string& lowerName);
    static RegistryKeyName serviceKey(const std::u16string& name);
    // The descriptions of the class drivers the INF offers, in list order:
    // each entry of the models sections its "Manufacturer" lines name (the
    // section with the line's first decoration when it names some and that
    // section exists). 0, or the error of reading the INF.
    static std::uint32_t classDrivers(const std::string& infPath, std::vector<std::u16string>& drivers);
    // One line of an "AddReg" or "DelReg" section.
    std::uint32_t addRegistryLine(const InfLine& line, const RegistryKeyName& root);
    std::uint32_t deleteRegistryLine(const InfLine& line, const RegistryKeyName& root);

    mutable std::mutex m_mutex;
    std::set<std::u16string> m_machines;
    std::map<KeyId, Key> m_keys;
    std::map<std::u16string, Service> m_services;
    bool m_lockedByOther = false;
    bool m_lockedByCaller = false;
    std::vector<Device> m_devices;
    std::vector<ComputerSystemRecord> m_computerSystems;
    std::set<std::u16string> m_setupClasses;
    std::set<std::string> m_filesInUse;
    bool m_managementReachable = true;
    bool m_shellAvailable = true;
    std::string m_commonProgramsFolder = "C:\\ProgramData\\Start Menu\\Programs";
};

} // namespace Platform::Sim
