#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Platform
{

// ---------------------------------------------------------------------------
// Registry: keys named by their root, the machine (empty: this one) and the
// path below the root, with backslashes. Names compare without regard to case.

enum class RegistryRoot : std::uint32_t
{
    ClassesRoot = 0x80000000,
    CurrentUser = 0x80000001,
    LocalMachine = 0x80000002,
    Users = 0x80000003,
};

namespace RegistryType
{
constexpr std::uint32_t None = 0;
constexpr std::uint32_t String = 1;
constexpr std::uint32_t ExpandString = 2;
constexpr std::uint32_t Binary = 3;
constexpr std::uint32_t Dword = 4;
constexpr std::uint32_t MultiString = 7;
} // namespace RegistryType

namespace RegistryAccess
{
constexpr std::uint32_t Read = 0x20019;
constexpr std::uint32_t Write = 0x20006;
constexpr std::uint32_t All = 0xF003F;
} // namespace RegistryAccess

struct RegistryValue
{
    std::uint32_t type = RegistryType::None;
    std::vector<std::uint8_t> data;
};

struct RegistryKeyName
{
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::u16string machine;
    std::u16string path;
};

// ---------------------------------------------------------------------------
// Service control manager.

namespace ServiceState
{
constexpr std::uint32_t Stopped = 1;
constexpr std::uint32_t StartPending = 2;
constexpr std::uint32_t StopPending = 3;
constexpr std::uint32_t Running = 4;
} // namespace ServiceState

namespace ServiceControlCode
{
constexpr std::uint32_t Stop = 1;
constexpr std::uint32_t Interrogate = 4;
} // namespace ServiceControlCode

struct ServiceConfig
{
    std::u16string name;
    std::u16string displayName;
    std::u16string executablePath;
    std::uint32_t serviceType = 1;
    std::uint32_t startType = 3;
    std::u16string loadOrderGroup;
    // Zero-terminated names, ended by an empty one; empty for none.
    std::u16string dependencies;
};

// ---------------------------------------------------------------------------
// Device setup: the present devices of the machine, their setup class and
// hardware ids.

struct SetupDevice
{
    std::u16string instanceId;
    std::u16string className;
    std::u16string classGuid;
    // The ids, each followed by a zero unit, then one more zero unit.
    std::u16string hardwareIds;
};

// A computer-system record of the management query.
struct ComputerSystemRecord
{
    std::u16string model;
    std::u16string name;
};

// A shell shortcut: what it starts, with what, where, and the text it shows.
struct Shortcut
{
    std::u16string description;
    std::u16string target;
    std::u16string arguments;
    std::u16string workingDirectory;

    bool operator==(const Shortcut&) const = default;
};

// ---------------------------------------------------------------------------
// Setup information files, as the system's setup functions read them: the
// sections in file order, each line with its fields (field 0 the key, empty
// for a line without one; strings substituted, quotes removed).

struct InfLine
{
    std::vector<std::u16string> fields;
};

struct InfSection
{
    std::u16string name;
    std::vector<InfLine> lines;
};

// The directory ids an INF may name: the value of the environment variable
// followed by the suffix (UTF-8 texts), in id order.
struct InfDirectory
{
    std::uint32_t id;
    const char* variable;
    const char* suffix;
};
std::span<const InfDirectory> infDirectories();

// What an install from an INF section applies.
namespace InfInstall
{
constexpr std::uint32_t LogConfig = 0x1;
constexpr std::uint32_t IniFiles = 0x2;
constexpr std::uint32_t Registry = 0x4;
constexpr std::uint32_t IniToRegistry = 0x8;
constexpr std::uint32_t ProfileItems = 0x100;
// Everything but files.
constexpr std::uint32_t AllButFiles = LogConfig | IniFiles | Registry | IniToRegistry | ProfileItems;
} // namespace InfInstall

// The file-queue notifications and answers of the setup functions, and the
// record of paths the copy and delete notifications carry (the system's
// layout: target, source, error code, flags).
namespace FileQueue
{
constexpr std::uint32_t DeleteError = 7;
constexpr std::uint32_t CopyError = 13;
constexpr std::uint32_t NeedMedia = 14;
constexpr std::uint32_t OperationDelayed = 20;
constexpr std::uint32_t Skip = 2;
constexpr std::uint32_t Proceed = 1;
} // namespace FileQueue

struct FileQueuePaths
{
    const char16_t* target;
    const char16_t* source;
    std::uint32_t error;
    std::uint32_t flags;
};

// What stands in for the host system's registry (writable, with key
// security), service control manager, device setup functions, driver-update
// entry point, management query and shell shortcuts: the simulated host, or a test's fake.
// Results are host error codes (0 success; 2 file not found, 5 access denied,
// 53 network path not found, 259 no more items, 1055 database locked, 1056
// already running, 1060 no such service, 1062 not started, 1072 marked for
// deletion, 1073 service exists).
class SystemSetupBackend
{
public:
    virtual ~SystemSetupBackend() = default;

    // Registry.
    virtual std::uint32_t openKey(const RegistryKeyName& key, std::uint32_t access) = 0;
    virtual std::uint32_t createKey(const RegistryKeyName& key, bool isVolatile) = 0;
    virtual std::uint32_t queryValue(const RegistryKeyName& key, const std::u16string& name,
                                     RegistryValue& value) = 0;
    virtual std::uint32_t setValue(const RegistryKeyName& key, const std::u16string& name,
                                   const RegistryValue& value) = 0;
    virtual std::uint32_t deleteValue(const RegistryKeyName& key, const std::u16string& name) = 0;
    virtual std::uint32_t enumerateSubkey(const RegistryKeyName& key, std::uint32_t index,
                                          std::u16string& name) = 0;
    // Deletes a key that has no subkeys.
    virtual std::uint32_t deleteKey(const RegistryKeyName& key) = 0;

    // Service control manager of a machine (empty: this one).
    virtual std::uint32_t openServiceManager(const std::u16string& machine) = 0;
    virtual std::uint32_t lockServiceDatabase(const std::u16string& machine) = 0;
    virtual std::uint32_t unlockServiceDatabase(const std::u16string& machine) = 0;
    virtual std::uint32_t queryServiceDatabaseLock(const std::u16string& machine, bool& locked) = 0;
    virtual std::uint32_t createService(const std::u16string& machine, const ServiceConfig& config) = 0;
    virtual std::uint32_t queryServiceState(const std::u16string& machine, const std::u16string& name,
                                            std::uint32_t& state) = 0;
    virtual std::uint32_t startService(const std::u16string& machine, const std::u16string& name) = 0;
    virtual std::uint32_t controlService(const std::u16string& machine, const std::u16string& name,
                                         std::uint32_t control, std::uint32_t& state) = 0;
    virtual std::uint32_t deleteService(const std::u16string& machine, const std::u16string& name) = 0;

    // Device setup.
    virtual std::vector<SetupDevice> presentDevices() = 0;
    // The driver-update entry point: installs the INF's driver on every
    // present device with the hardware id.
    virtual std::uint32_t updateDriverForDevices(const std::u16string& hardwareId, const std::string& infPath,
                                                 bool force, bool& rebootNeeded) = 0;

    // Creates a root-enumerated device of the setup class whose instance id
    // the system generates from the name ("ROOT\\<name>\\0000", or the next
    // number free), builds the list of the class drivers the INF offers
    // (the entries of the models sections its "Manufacturer" section names),
    // selects the last one listed and installs the device with it, copying
    // no files. A device that cannot be installed is removed again. 0, or
    // the host error (NoDriverSelected when the INF offers no class driver).
    virtual std::uint32_t installRootDevice(const std::u16string& className, const std::u16string& deviceName,
                                            const std::string& infPath, bool& rebootNeeded) = 0;
    // Removes the device instance of the setup class.
    virtual std::uint32_t removeDevice(const std::u16string& className, const std::u16string& instanceId) = 0;
    // A file the system holds open (a loaded driver's image, say): writing,
    // replacing or deleting it meets a sharing violation.
    virtual bool fileInUse(const std::string& hostPath) = 0;

    // Setup information files. readInf: the whole file; 0, 2 when there is
    // no such file, 13 when it cannot be read. installInfSection applies
    // what the flags (InfInstall) name of the section, with the key as the
    // registry root of its "HKR" lines, never files; installInfServices adds
    // and deletes the section's services. 0, or the host error (50 for an
    // entry the backend does not apply).
    virtual std::uint32_t readInf(const std::string& hostPath, std::vector<InfSection>& sections) = 0;
    virtual std::uint32_t installInfSection(const std::string& hostPath, const std::u16string& section,
                                            std::uint32_t flags, const RegistryKeyName& root,
                                            const std::string& sourceRoot) = 0;
    virtual std::uint32_t installInfServices(const std::string& hostPath, const std::u16string& section) = 0;

    // Management query: the computer-system records.
    virtual std::uint32_t computerSystems(std::vector<ComputerSystemRecord>& records) = 0;

    // Shell: the start menu's programs folder of all users (a host path);
    // empty when the shell cannot be reached.
    virtual std::string commonProgramsFolder() = 0;
    // Saves the shortcut as the file at the host path, whose folder exists:
    // 0, or the host error.
    virtual std::uint32_t saveShortcut(const std::string& hostPath, const Shortcut& shortcut) = 0;
};

// The system's one door to these functions. A process-wide backend answers;
// with none installed no key, service, device or computer-system record is
// found, the registry, the service control manager and the shell cannot be
// reached (53, 1722 and NoShell), and a driver update finds no device.
class SystemSetup
{
public:
    static constexpr std::uint32_t NoRegistry = 53;
    static constexpr std::uint32_t NoServiceManager = 1722;
    // No present device matches the hardware id.
    static constexpr std::uint32_t NoSuchDevice = 0xE000020B;
    // The setup class is not known.
    static constexpr std::uint32_t NoSuchClass = 0xE0000206;
    // A device install without a selected driver.
    static constexpr std::uint32_t NoDriverSelected = 0xE0000203;
    // The shell's objects are not available.
    static constexpr std::uint32_t NoShell = 0x80040154;

    static void installBackend(std::shared_ptr<SystemSetupBackend> backend);
    // The installed backend, else one that finds nothing; never null.
    static std::shared_ptr<SystemSetupBackend> backend();
};

} // namespace Platform
