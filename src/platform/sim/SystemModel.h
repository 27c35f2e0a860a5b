#pragma once

#include "platform/DiskIoRecords.h"
#include "platform/HostSystem.h"
#include "platform/sim/Address.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Sim
{

class Machine;

// One device node of the configuration manager. A property left empty (an
// empty optional, no hardware ids) cannot be read.
struct SimDevNode
{
    std::string instanceId;
    std::string parent; // instance id of the parent node; empty for the root
    std::optional<std::string> description;
    std::vector<std::string> hardwareIds;
    std::optional<std::string> service;
    std::optional<std::string> location;
    std::optional<std::uint32_t> uiNumber;
    std::optional<std::string> driverVersion;
};

// A device interface a node exposes: its class and the path to open.
struct SimDeviceInterface
{
    std::string interfaceClass; // Platform::DeviceInterfaceClasses
    std::string path;
    std::optional<std::string> instanceId; // the interface's instance id property
    // Storage-port interfaces: the miniport answers the storage miniport
    // property query.
    bool miniport = true;
};

// An identifier a disk reports (device identifier descriptor and device
// identification page).
struct SimDiskIdentifier
{
    std::uint32_t codeSet = StorageIo::DeviceIdDescriptor::CodeSetBinary;
    std::uint32_t type = StorageIo::DeviceIdDescriptor::TypeNaa;
    std::uint32_t association = StorageIo::DeviceIdDescriptor::AssociationDevice;
    std::vector<std::uint8_t> bytes;
};

struct SimPartition
{
    std::uint32_t number = 0;
    std::uint64_t startBytes = 0;
    std::uint64_t lengthBytes = 0;
    std::uint8_t mbrType = 0;            // MBR
    StorageIo::DriveLayout::Guid type{}; // GPT
    StorageIo::DriveLayout::Guid id{};   // GPT
};

// A disk the operating system shows: a node with a disk interface, and the
// answers of its disk driver. A query whose answer is switched off fails.
struct SimDisk
{
    std::string instanceId;
    std::string interfacePath;
    // The machine's device that serves its requests (faults, costs and log);
    // empty for a disk the machine does not hold.
    std::string device;
    std::uint32_t number = 0;
    std::uint32_t busType = StorageIo::DeviceDescriptor::BusSas;
    std::string vendor;
    std::string product;
    std::string revision;
    std::string serial;
    std::uint64_t blockCount = 0;
    std::uint32_t blockSize = 512;
    std::uint32_t physicalBlockSize = 512;
    ScsiAddress scsiAddress;
    // What the identifier query and the device identification page report.
    std::vector<SimDiskIdentifier> identifiers;
    bool answersIdentifiers = true;
    bool answersNumber = true;
    bool answersDescriptor = true;
    bool answersGeometry = true;
    bool answersLength = true;
    bool answersAlignment = true;
    bool answersReadCapacity = true;
    // The IDENTIFY DEVICE data an ATA disk answers through ATA pass-through
    // (512 bytes, as the device sends them); empty: the disk's driver takes
    // no ATA pass-through.
    std::vector<std::uint8_t> ataIdentify;
    std::uint32_t layoutStyle = StorageIo::DriveLayout::StyleRaw;
    // Empty optional: the layout request fails.
    std::optional<std::vector<SimPartition>> partitions = std::vector<SimPartition>();
};

struct SimVolumeExtent
{
    std::uint32_t disk = 0;
    std::uint64_t startBytes = 0;
    std::uint64_t lengthBytes = 0;
};

// A volume: its name ("\\\\?\\Volume{...}\\"), mount points and the disk
// extents it lies on (an empty optional: the query fails).
struct SimVolume
{
    std::string name;
    std::optional<std::vector<std::string>> mountPoints = std::vector<std::string>();
    std::optional<std::vector<SimVolumeExtent>> extents = std::vector<SimVolumeExtent>();
    // A driver fault: the extent count told to a caller whose buffer is too
    // small, in place of the real one.
    std::optional<std::uint32_t> announcedExtentCount = std::nullopt;
};

// The operating system's view of a simulated machine: the configuration
// manager's device nodes and interfaces, the disks and volumes, the
// registry keys, the version resources of driver files and the platform
// firmware records. Derived from a machine's topology; tests change it
// before it is used.
class SystemModel
{
public:
    static constexpr const char* DefaultWindowsDirectory = "C:\\Windows";

    // The model of a machine: a node and storage-port interface per adapter
    // (ids, service, description, location, slot, driver version, the
    // version resource of its driver file), and as disks the logical drives
    // of array controllers, the drives of host bus adapters and the
    // namespace of NVMe devices, with partitions and volumes on some.
    static SystemModel derive(const Machine& machine);

    std::vector<SimDevNode> nodes;
    std::vector<SimDeviceInterface> interfaces;
    std::vector<SimDisk> disks;
    std::vector<SimVolume> volumes;
    // Registry key paths below HKEY_LOCAL_MACHINE -> names of their subkeys.
    std::map<std::string, std::vector<std::string>> registryKeys;
    // Full file paths -> version resources.
    std::map<std::string, FileVersionResource> files;
    std::string windowsDirectory = DefaultWindowsDirectory;
    // The running system: by default a 64-bit server of version 10.0 with
    // the terminal-services suites; an empty optional: the system cannot
    // tell.
    std::optional<OperatingSystemVersion> operatingSystem = defaultOperatingSystem();
    // Platform firmware records by name; the source exists only when
    // switched on.
    bool platformRecordSource = false;
    std::map<std::string, std::vector<std::uint8_t>> platformRecords;

    // Look-ups, compared without case as the host system does; null when
    // absent.
    SimDevNode* node(std::string_view instanceId);
    SimDeviceInterface* interface(std::string_view path);
    SimDisk* diskByInterface(std::string_view path);
    SimDisk* diskByNumber(std::uint32_t number);
    // The volume whose name, without its trailing backslash, is the path.
    SimVolume* volumeByNode(std::string_view path);
    const FileVersionResource* file(std::string_view path) const;
    const std::vector<std::string>* registryKey(std::string_view path) const;

    static OperatingSystemVersion defaultOperatingSystem();

    // Names compared as the host system compares them: without case.
    static bool sameName(std::string_view a, std::string_view b);

    // The version resource of a driver file in the drivers folder, with its
    // file version text.
    void setDriverFileVersion(const std::string& driverFile, const std::string& fileVersion);
};

} // namespace Platform::Sim
