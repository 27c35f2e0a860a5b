/*
 * Builds the operating system's view of a simulated machine and answers look-ups on it. `Deriver`
 * walks the machine once: it adds root nodes, then a node and storage-port interface per adapter,
 * then disks for NVMe namespaces, array logical drives and host bus adapter drives, formatting
 * some with partitions and a volume. Disk numbers are their index in `disks`, because each
 * `newDisk` takes the current count and is followed by `addDisk`, which appends it. The look-ups
 * scan the lists linearly with a case-blind name comparison. `setDriverFileVersion` fills the
 * version resources, keyed under the Windows directory as it stands at the call.
 */
#include "platform/sim/SystemModel.h"

#include "platform/sim/Machine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Platform::Sim
{
namespace
{

namespace Io = Platform::StorageIo;
namespace Layout = Io::DriveLayout;
namespace Id = Io::DeviceIdDescriptor;

// The root and PCI root nodes are added first, so every adapter node's parent is already in the
// list.
constexpr const char* RootNode = "HTREE\\ROOT\\0";
constexpr const char* PciRootNode = "ACPI\\PNP0A08\\0";
constexpr const char* DriversFolder = "\\system32\\drivers\\";
// The block name embeds the same language and code page pair as the two constants below; change
// them together.
constexpr const char* VersionBlock = "\\StringFileInfo\\040904B0\\FileVersion";
constexpr std::uint16_t VersionLanguage = 0x0409;
constexpr std::uint16_t VersionCodePage = 0x04B0;

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t ReservedPartitionBytes = 16 * MiB;
// An NVMe namespace of the simulated machine: 1 TB in 512-byte blocks.
constexpr std::uint64_t NvmeNamespaceBlocks = 1953525168;

// Keeps only the low 16 bits as four upper-case hex digits, so 0x1234A gives "234A"; the 8-byte
// buffer holds the four digits and the terminator.
std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%04X", value & 0xFFFFu);
    return text;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

std::string versionText(const Version4& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + "." +
           std::to_string(v.release);
}

// The interface path of a device node's interface of a class: "\\?\" and
// the instance id in lower case with '#' for '\', '#' and the class.
std::string interfacePathOf(const std::string& instanceId, std::string_view interfaceClass)
{
    // For example "SCSI\DISK&VEN_X\5&1" with class "{ABC}" becomes
    // "\\?\scsi#disk&ven_x#5&1#{abc}".
    std::string path = lower(instanceId);
    std::replace(path.begin(), path.end(), '\\', '#');
    return "\\\\?\\" + path + "#" + lower(std::string(interfaceClass));
}

// A text as a part of a device id: blanks become '_'.
std::string idText(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Puts the number in byte 0, the disk's low 16 bits in bytes 1 and 2 and the kind in byte 3, so
// ids differ as long as the disk number stays below 65536 and the number below 256.
Layout::Guid guidOf(std::uint32_t kind, std::uint32_t disk, std::uint32_t number)
{
    Layout::Guid guid{};
    guid[0] = static_cast<std::uint8_t>(number);
    guid[1] = static_cast<std::uint8_t>(disk);
    guid[2] = static_cast<std::uint8_t>(disk >> 8);
    guid[3] = static_cast<std::uint8_t>(kind);
    guid[7] = 0x4E; // version 4
    guid[8] = 0x9F;
    guid[15] = 0xEF;
    return guid;
}

std::vector<std::uint8_t> bytesOf(const Address8& address)
{
    return std::vector<std::uint8_t>(address.begin(), address.end());
}

// Appends to the model as it walks; the disk counter is reset for each adapter while the volume
// letter counter runs across the whole machine.
class Deriver
{
public:
    explicit Deriver(SystemModel& model) : m_model(model) {}

    void machine(const Machine& machine)
    {
        m_model.nodes.push_back(
            SimDevNode{RootNode, "", "Root", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        m_model.nodes.push_back(SimDevNode{PciRootNode,
                                           RootNode,
                                           "PCI Express Root Complex",
                                           {"ACPI\\PNP0A08"},
                                           std::string("pci"),
                                           std::nullopt,
                                           std::nullopt,
                                           std::nullopt});
        for (const auto& adapter : machine.adapters())
        {
            this->adapter(machine, *adapter);
        }
    }

private:
    // Hardware ids go from most to least specific; for vendor 0x1234 and device 0x5678 the last
    // one is "PCI\VEN_1234&DEV_5678". The subsystem part puts the subsystem id before its vendor.
    void adapter(const Machine& machine, const Adapter& a)
    {
        SimDevNode node;
        node.instanceId = a.instanceId;
        node.parent = PciRootNode;
        node.description = a.description;
        const std::string ids = "PCI\\VEN_" + hex4(a.pciVendor) + "&DEV_" + hex4(a.pciDevice);
        const std::string subsystem = "&SUBSYS_" + hex4(a.subsystemId) + hex4(a.subsystemVendor);
        node.hardwareIds = {ids + subsystem + "&REV_01", ids + subsystem, ids + "&CC_010700", ids};
        node.service = a.service;
        if (a.locationKnown)
        {
            node.location = "PCI bus " + std::to_string(a.pciBus) + ", device " +
                            std::to_string(a.pciDeviceNumber) + ", function " + std::to_string(a.pciFunction);
        }
        // A slot of 0 means no slot, so no UI number is set.
        if (a.slot != 0)
        {
            node.uiNumber = a.slot;
        }
        node.driverVersion = versionText(a.driverVersion);
        m_model.nodes.push_back(node);
        m_model.interfaces.push_back(SimDeviceInterface{std::string(DeviceInterfaceClasses::StoragePort),
                                                        a.nodePath, a.instanceId, true});
        if (!a.driverName.empty())
        {
            m_model.setDriverFileVersion(a.driverName, versionText(a.driverVersion));
        }

        // Counts this adapter's disks: it numbers their instance ids and picks which host bus
        // adapter drive gets formatted.
        m_adapterDisks = 0;
        // An NVMe device is one formatted namespace disk whose EUI-64 identifier is the device's
        // 8-byte address; its targets are not walked.
        if (a.kind == DeviceKind::NvmeDevice)
        {
            SimDisk disk = newDisk(a, "NVMe", a.product, a.revision, a.serial);
            disk.device = a.id;
            disk.busType = Io::DeviceDescriptor::BusNvme;
            disk.blockCount = NvmeNamespaceBlocks;
            disk.identifiers = std::vector<SimDiskIdentifier>{
                {Id::CodeSetBinary, Id::TypeEui64, Id::AssociationDevice, bytesOf(a.sasAddress)}};
            addDisk(std::move(disk), true);
            return;
        }
        for (Target* target : machine.targetsOf(a))
        {
            this->target(a, *target);
        }
    }

    void target(const Adapter& a, const Target& t)
    {
        // Logical drives of these controller kinds become RAID disks; any other target of theirs
        // gets no node.
        const bool controller = a.kind == DeviceKind::RaidController || a.kind == DeviceKind::PqiController ||
                                a.kind == DeviceKind::AdapterApiController;
        if (controller && t.kind == DeviceKind::LogicalDrive)
        {
            SimDisk disk = newDisk(a, t.vendor, t.product, t.revision, t.serial);
            disk.device = t.id;
            disk.busType = Io::DeviceDescriptor::BusRaid;
            disk.blockCount = t.blockCount;
            disk.blockSize = t.blockSize;
            disk.physicalBlockSize = t.blockSize;
            // The logical drive number is cut to 8 bits for the address.
            disk.scsiAddress = ScsiAddress{0, static_cast<std::uint8_t>(t.logicalDriveNumber), 0};
            // The logical unit's designator as its device identification
            // page carries it: the WWID followed by the LUN address.
            std::vector<std::uint8_t> naa = bytesOf(t.wwid);
            naa.insert(naa.end(), t.lunAddress.begin(), t.lunAddress.end());
            disk.identifiers = {{Id::CodeSetBinary, Id::TypeNaa, Id::AssociationDevice, std::move(naa)}};
            addDisk(std::move(disk), true);
            return;
        }
        // Reached by controller targets that are not logical drives, and by targets of any adapter
        // kind other than a CSMI host bus adapter.
        if (controller || a.kind != DeviceKind::CsmiHba)
        {
            // Devices behind an array controller are the controller's own.
            return;
        }
        if (t.kind == DeviceKind::Expander)
        {
            return;
        }
        if (t.kind != DeviceKind::Drive)
        {
            // Tape drives and enclosure processors: nodes without a disk
            // interface.
            const char* kind = t.kind == DeviceKind::TapeDrive ? "SEQUENTIAL" : "ENCLOSURE";
            // For example a tape drive with device index 5 gets an id ending in "\5&3A00&0&0005",
            // under the adapter's node.
            m_model.nodes.push_back(SimDevNode{"SCSI\\" + std::string(kind) + "&VEN_" + idText(t.vendor) +
                                                   "&PROD_" + idText(t.product) + "\\5&" + hex4(0x3A00) +
                                                   "&0&" + hex4(t.deviceIndex),
                                               a.instanceId,
                                               t.product,
                                               {},
                                               std::nullopt,
                                               std::nullopt,
                                               std::nullopt,
                                               std::nullopt});
            return;
        }
        SimDisk disk = newDisk(a, t.vendor, t.product, t.revision, t.serial);
        disk.device = t.id;
        disk.busType = Io::DeviceDescriptor::BusSas;
        disk.blockCount = t.blockCount;
        disk.blockSize = t.blockSize;
        disk.physicalBlockSize = t.blockSize;
        disk.scsiAddress = t.scsiAddress;
        std::vector<SimDiskIdentifier> identifiers{
            {Id::CodeSetBinary, Id::TypeNaa, Id::AssociationDevice, bytesOf(t.wwid)}};
        // A drive with a path also reports the first path's SAS address as a port identifier.
        if (!t.paths.empty())
        {
            identifiers.push_back(
                {Id::CodeSetBinary, Id::TypeNaa, Id::AssociationPort, bytesOf(t.paths.front().sasAddress)});
        }
        disk.identifiers = std::move(identifiers);
        // The first drive of a host bus adapter carries a basic MBR disk; the
        // others are raw.
        addDisk(std::move(disk), m_adapterDisks == 0);
    }

    SimDisk newDisk(const Adapter& a, const std::string& vendor, const std::string& product,
                    const std::string& revision, const std::string& serial)
    {
        SimDisk disk;
        // Equals the disk's future index in `disks`, as long as this disk is the next one
        // `addDisk` appends.
        disk.number = static_cast<std::uint32_t>(m_model.disks.size());
        char unique[32];
        // The unique part mixes the machine-wide disk number with the disk's index on its adapter
        // as six hex digits.
        std::snprintf(unique, sizeof(unique), "5&%08X&0&%06X", 0x2F0A1B00u + disk.number, m_adapterDisks);
        disk.instanceId = "SCSI\\DISK&VEN_" + idText(vendor) + "&PROD_" + idText(product) + "\\" + unique;
        disk.interfacePath = interfacePathOf(disk.instanceId, DeviceInterfaceClasses::Disk);
        disk.vendor = vendor;
        disk.product = product;
        disk.revision = revision;
        disk.serial = serial;
        // The disk's node goes in now, under the adapter's node; its interface follows in
        // `addDisk`.
        m_model.nodes.push_back(SimDevNode{disk.instanceId,
                                           a.instanceId,
                                           "Disk drive",
                                           {"SCSI\\Disk", "GenDisk"},
                                           std::string("disk"),
                                           std::nullopt,
                                           std::nullopt,
                                           std::nullopt});
        return disk;
    }

    // Adds the disk with its interface, and with `formatted` a partition
    // table and a volume: the first disk of the machine is the GPT boot
    // disk, other array and NVMe disks hold one GPT data partition, a host
    // bus adapter's disk one MBR partition.
    void addDisk(SimDisk disk, bool formatted)
    {
        ++m_adapterDisks;
        m_model.interfaces.push_back(SimDeviceInterface{std::string(DeviceInterfaceClasses::Disk),
                                                        disk.interfacePath, disk.instanceId, false});
        const std::uint64_t size = disk.blockCount * disk.blockSize;
        // Disks of 32 MiB or less stay raw even when `formatted` is asked for.
        if (formatted && size > 2 * ReservedPartitionBytes)
        {
            std::vector<SimPartition> partitions;
            std::uint64_t start = MiB;
            // The choice follows the bus type: SAS disks get MBR, the others GPT, whatever the
            // disk's number.
            if (disk.busType == Io::DeviceDescriptor::BusSas)
            {
                disk.layoutStyle = Layout::StyleMbr;
                // One partition from 1 MiB to the very end of the disk.
                partitions.push_back(SimPartition{1, start, size - start, 0x07, {}, {}});
            }
            else
            {
                disk.layoutStyle = Layout::StyleGpt;
                // Only disk 0 gets the reserved partition. For a 1 GiB disk 0: reserved at 1 MiB
                // for 16 MiB, data from 17 MiB with length 1 GiB minus 18 MiB, leaving the last
                // MiB unused.
                if (disk.number == 0)
                {
                    partitions.push_back(SimPartition{1, start, ReservedPartitionBytes, 0,
                                                      Layout::MicrosoftReservedType,
                                                      guidOf(1, disk.number, 1)});
                    start += ReservedPartitionBytes;
                }
                // The data partition is number 2 on disk 0 and number 1 on every other GPT disk.
                const std::uint32_t number = static_cast<std::uint32_t>(partitions.size() + 1);
                partitions.push_back(SimPartition{number, start, size - start - MiB, 0, Layout::BasicDataType,
                                                  guidOf(1, disk.number, number)});
            }
            // The volume lies on the last partition, the data one; this reference must be used
            // before `partitions` is moved away below.
            const SimPartition& data = partitions.back();
            char name[64];
            std::snprintf(name, sizeof(name), "\\\\?\\Volume{%08x-0000-4000-8000-00000000ef10}\\",
                          0x5E000000u + disk.number);
            // Formatted disks get letters C, D and so on in the order they are added, across all
            // adapters.
            const std::string mountPoint = std::string(1, static_cast<char>('C' + m_volumeLetters++)) + ":\\";
            m_model.volumes.push_back(
                SimVolume{name, std::vector<std::string>{mountPoint},
                          std::vector<SimVolumeExtent>{{disk.number, data.startBytes, data.lengthBytes}}});
            disk.partitions = std::move(partitions);
        }
        m_model.disks.push_back(std::move(disk));
    }

    SystemModel& m_model;
    unsigned m_adapterDisks = 0;
    unsigned m_volumeLetters = 0;
};

} // namespace

SystemModel SystemModel::derive(const Machine& machine)
{
    SystemModel model;
    Deriver(model).machine(machine);
    return model;
}

// Both names must have equal length; the plain equality test skips `tolower` for characters that
// already match.
bool SystemModel::sameName(std::string_view a, std::string_view b)
{
    // Compared from the end: names of one kind share long prefixes (device
    // paths of one adapter) and differ in their numbers at the end, so most
    // lookups in the model's lists stop at once.
    return a.size() == b.size() && std::equal(a.rbegin(), a.rend(), b.rbegin(),
                                              [](char x, char y)
                                              {
                                                  return x == y ||
                                                         std::tolower(static_cast<unsigned char>(x)) ==
                                                             std::tolower(static_cast<unsigned char>(y));
                                              });
}

// The returned pointers point into the vectors and stop being valid once an element is added to
// them.
SimDevNode* SystemModel::node(std::string_view instanceId)
{
    auto it = std::find_if(nodes.begin(), nodes.end(),
                           [&](const SimDevNode& n) { return sameName(n.instanceId, instanceId); });
    return it == nodes.end() ? nullptr : &*it;
}

SimDeviceInterface* SystemModel::interface(std::string_view path)
{
    auto it = std::find_if(interfaces.begin(), interfaces.end(),
                           [&](const SimDeviceInterface& i) { return sameName(i.path, path); });
    return it == interfaces.end() ? nullptr : &*it;
}

SimDisk* SystemModel::diskByInterface(std::string_view path)
{
    auto it = std::find_if(disks.begin(), disks.end(),
                           [&](const SimDisk& d) { return sameName(d.interfacePath, path); });
    return it == disks.end() ? nullptr : &*it;
}

SimDisk* SystemModel::diskByNumber(std::uint32_t number)
{
    auto it = std::find_if(disks.begin(), disks.end(), [&](const SimDisk& d) { return d.number == number; });
    return it == disks.end() ? nullptr : &*it;
}

// A stored name "\\?\Volume{...}\" matches the path "\\?\Volume{...}"; only one trailing backslash
// is dropped.
SimVolume* SystemModel::volumeByNode(std::string_view path)
{
    auto it = std::find_if(volumes.begin(), volumes.end(),
                           [&](const SimVolume& v)
                           {
                               std::string_view name = v.name;
                               if (!name.empty() && name.back() == '\\')
                               {
                                   name.remove_suffix(1);
                               }
                               return sameName(name, path);
                           });
    return it == volumes.end() ? nullptr : &*it;
}

// The map is scanned in full rather than looked up, since its ordering is case-sensitive while the
// match is not.
const FileVersionResource* SystemModel::file(std::string_view path) const
{
    for (const auto& [name, resource] : files)
    {
        if (sameName(name, path))
        {
            return &resource;
        }
    }
    return nullptr;
}

const std::vector<std::string>* SystemModel::registryKey(std::string_view path) const
{
    for (const auto& [name, subkeys] : registryKeys)
    {
        if (sameName(name, path))
        {
            return &subkeys;
        }
    }
    return nullptr;
}

OperatingSystemVersion SystemModel::defaultOperatingSystem()
{
    OperatingSystemVersion system;
    system.major = 10;
    system.minor = 0;
    system.build = 20000;
    system.processorArchitecture = ProcessorArchitecture::X64;
    // A standard server edition.
    system.productType = 7;
    system.suiteMask = ProductSuite::TerminalServices | ProductSuite::SingleUserTerminalServices;
    return system;
}

void SystemModel::setDriverFileVersion(const std::string& driverFile, const std::string& fileVersion)
{
    FileVersionResource resource;
    resource.translations.emplace_back(VersionLanguage, VersionCodePage);
    resource.strings[VersionBlock] = fileVersion;
    // The root block carries the same version as four 16-bit numbers.
    unsigned parts[4] = {0, 0, 0, 0};
    std::sscanf(fileVersion.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    resource.fileVersionMs = (parts[0] & 0xFFFFu) << 16 | (parts[1] & 0xFFFFu);
    resource.fileVersionLs = (parts[2] & 0xFFFFu) << 16 | (parts[3] & 0xFFFFu);
    resource.productVersionMs = resource.fileVersionMs;
    resource.productVersionLs = resource.fileVersionLs;
    // The key uses `windowsDirectory` as it is now; changing it later does not move entries
    // already added.
    files[windowsDirectory + DriversFolder + driverFile] = std::move(resource);
}

} // namespace Platform::Sim
