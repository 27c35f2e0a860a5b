#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform
{

// ---------------------------------------------------------------------------
// Configuration manager: the operating system's tree of device nodes, the
// device interfaces they expose, and the properties stored for both.

// A device node (device instance) of the configuration manager.
using DevNode = std::uint32_t;

// A device property key: the property set's GUID and the property's number.
struct DevicePropertyKey
{
    std::string_view formatId;
    std::uint32_t propertyId = 0;

    bool operator==(const DevicePropertyKey&) const = default;
};

namespace DevicePropertyKeys
{
constexpr std::string_view DeviceSet = "{A45C254E-DF1C-4EFD-8020-67D146A850E0}";
constexpr DevicePropertyKey InstanceId{"{78C34FC8-104A-4ACA-9EA4-524D52996E57}", 256};
constexpr DevicePropertyKey DeviceDesc{DeviceSet, 2};
// A list of texts.
constexpr DevicePropertyKey HardwareIds{DeviceSet, 3};
constexpr DevicePropertyKey Service{DeviceSet, 6};
constexpr DevicePropertyKey LocationInfo{DeviceSet, 15};
// A 32-bit number.
constexpr DevicePropertyKey UINumber{DeviceSet, 18};
constexpr DevicePropertyKey DriverVersion{"{A8B865DD-2E3D-4094-AD97-E593A70C75D6}", 3};
} // namespace DevicePropertyKeys

// Device interface classes.
namespace DeviceInterfaceClasses
{
constexpr std::string_view StoragePort = "{2ACCFE60-C130-11D2-B082-00A0C91EFB8B}";
constexpr std::string_view Disk = "{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}";
} // namespace DeviceInterfaceClasses

// ---------------------------------------------------------------------------
// File version resources.

// The parts of a version resource the system reads: its language and code
// page pairs ("\\VarFileInfo\\Translation") and its string values by their
// full sub-block path ("\\StringFileInfo\\040904B0\\FileVersion").
struct FileVersionResource
{
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;
    std::map<std::string, std::string> strings;
    // The root block's numbers: file and product version, most significant
    // word (first part << 16 | second) and least significant word.
    std::uint32_t fileVersionMs = 0;
    std::uint32_t fileVersionLs = 0;
    std::uint32_t productVersionMs = 0;
    std::uint32_t productVersionLs = 0;
};

// ---------------------------------------------------------------------------
// The running operating system.

// Native processor architectures.
namespace ProcessorArchitecture
{
constexpr std::uint16_t X86 = 0;
constexpr std::uint16_t Ia64 = 6;
constexpr std::uint16_t X64 = 9;
// A 32-bit system on a 64-bit processor.
constexpr std::uint16_t X86OnWin64 = 10;
} // namespace ProcessorArchitecture

// Bits of the suite mask.
namespace ProductSuite
{
constexpr std::uint16_t TerminalServices = 0x0010;
constexpr std::uint16_t SingleUserTerminalServices = 0x0100;
} // namespace ProductSuite

struct OperatingSystemVersion
{
    // The system family the installer packages call "NT"; false for any
    // other.
    bool ntPlatform = true;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    // The service pack's text ("Service Pack 2"); empty for none.
    std::string servicePack;
    std::uint16_t processorArchitecture = ProcessorArchitecture::X64;
    // The product type of the system's product information (from version 6
    // on; 0 where the system has none).
    std::uint32_t productType = 0;
    // The second release of a server version.
    bool secondServerRelease = false;
    // The product suites the system carries (ProductSuite bits).
    std::uint16_t suiteMask = 0;
};

// ---------------------------------------------------------------------------

// A read-only registry key opened for enumerating its subkeys.
using RegistryKey = std::uint64_t;

// What stands in for the host system's configuration manager, volume
// manager, registry, file version resources and platform firmware records:
// the simulated machine, or a test's fake. Every query may find nothing; a
// backend answers that with an empty optional (or false).
//
// Texts of the configuration manager are wide (UTF-16) as the host stores
// them; a property that holds a list of texts comes as its texts each
// followed by a zero unit, then one more zero unit.
class HostSystemBackend
{
public:
    virtual ~HostSystemBackend() = default;

    // Configuration manager.
    // The interface paths of the present device interfaces of a class; empty
    // optional when the list cannot be had.
    virtual std::optional<std::vector<std::u16string>> presentInterfaces(std::string_view interfaceClass) = 0;
    virtual std::optional<std::u16string> interfaceProperty(const std::u16string& interfacePath,
                                                            const DevicePropertyKey& key) = 0;
    virtual std::optional<DevNode> locateNode(const std::u16string& instanceId) = 0;
    virtual std::optional<std::u16string> nodeTextProperty(DevNode node, const DevicePropertyKey& key) = 0;
    virtual std::optional<std::uint32_t> nodeNumberProperty(DevNode node, const DevicePropertyKey& key) = 0;
    virtual std::optional<DevNode> parentNode(DevNode node) = 0;
    virtual std::optional<DevNode> firstChildNode(DevNode node) = 0;
    virtual std::optional<DevNode> nextSiblingNode(DevNode node) = 0;
    virtual std::optional<std::u16string> nodeDeviceId(DevNode node) = 0;

    // Volumes: the names of every volume ("\\\\?\\Volume{...}\\"), and the
    // mount points of one.
    virtual std::vector<std::string> volumeNames() = 0;
    virtual std::optional<std::vector<std::string>> volumeMountPoints(const std::string& volumeName) = 0;

    // Registry (read only), under HKEY_LOCAL_MACHINE.
    virtual std::optional<RegistryKey> openLocalMachineKey(const std::string& path) = 0;
    // The name of the subkey at the index: 0, or the host error (259 no more
    // items; 234 when the name has more than `capacity` characters).
    virtual std::uint32_t enumerateSubkey(RegistryKey key, std::uint32_t index, std::size_t capacity,
                                          std::string& name) = 0;
    virtual void closeKey(RegistryKey key) = 0;

    // Files.
    virtual std::string windowsDirectory() = 0;
    virtual std::optional<FileVersionResource> fileVersionResource(const std::string& path) = 0;

    // The running system's version, architecture, product type and suites;
    // nothing when the system cannot tell.
    virtual std::optional<OperatingSystemVersion> operatingSystemVersion() = 0;

    // Platform firmware records (a table the platform's firmware keeps, read
    // by name).
    virtual bool platformRecordSourceAvailable() = 0;
    // Reads the record into the buffer; `length` is the capacity on entry
    // and the record's size on return.
    virtual bool readPlatformRecord(const std::string& name, std::span<std::uint8_t> buffer,
                                    std::int32_t& length) = 0;
};

// The system's one door to these queries. A process-wide backend answers
// them; with none installed nothing is found (no interfaces, nodes, volumes,
// keys, version resources, system version or records) and the Windows
// directory is "C:\\Windows".
class HostSystem
{
public:
    static void installBackend(std::shared_ptr<HostSystemBackend> backend);
    static std::shared_ptr<HostSystemBackend> backend();

    static std::optional<std::vector<std::u16string>> presentInterfaces(std::string_view interfaceClass);
    static std::optional<std::u16string> interfaceProperty(const std::u16string& interfacePath,
                                                           const DevicePropertyKey& key);
    static std::optional<DevNode> locateNode(const std::u16string& instanceId);
    static std::optional<std::u16string> nodeTextProperty(DevNode node, const DevicePropertyKey& key);
    static std::optional<std::uint32_t> nodeNumberProperty(DevNode node, const DevicePropertyKey& key);
    static std::optional<DevNode> parentNode(DevNode node);
    static std::optional<DevNode> firstChildNode(DevNode node);
    static std::optional<DevNode> nextSiblingNode(DevNode node);
    static std::optional<std::u16string> nodeDeviceId(DevNode node);

    static std::vector<std::string> volumeNames();
    static std::optional<std::vector<std::string>> volumeMountPoints(const std::string& volumeName);

    static std::optional<RegistryKey> openLocalMachineKey(const std::string& path);
    static std::uint32_t enumerateSubkey(RegistryKey key, std::uint32_t index, std::size_t capacity,
                                         std::string& name);
    static void closeKey(RegistryKey key);

    static std::string windowsDirectory();
    static std::optional<FileVersionResource> fileVersionResource(const std::string& path);
    static std::optional<OperatingSystemVersion> operatingSystemVersion();

    static bool platformRecordSourceAvailable();
    static bool readPlatformRecord(const std::string& name, std::span<std::uint8_t> buffer,
                                   std::int32_t& length);
};

} // namespace Platform
