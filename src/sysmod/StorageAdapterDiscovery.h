#pragma once

#include "common/List.h"
#include "platform/HostSystem.h"
#include "sysmod/StorageAdapterDiscoveryPredicate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Interface::SysMod
{

// One storage-port interface as the configuration manager describes it,
// before any predicate has classified it: its device node and the path
// fields a predicate reads (PCI ids, instance id, node path, upper-case
// driver service).
struct RawStorageAdapter
{
    Platform::DevNode m_node = 0;
    SysModDeviceRecord::Fields m_fields;
};

// The list discovery files an adapter in.
enum class StorageAdapterList
{
    ArrayControllers,
    CsmiHbas,
    NvmeDevices,
    Others,
};

struct FiledStorageAdapter
{
    StorageAdapterList m_list = StorageAdapterList::Others;
    std::string m_path;
};

// Every present storage-port interface whose node and PCI ids could be
// read, unclassified, in the configuration manager's order. Empty when the
// interfaces cannot be listed; the adapters read so far when memory runs
// out.
std::vector<RawStorageAdapter> readStorageAdapters();

// The complete device path of an adapter of the given kind and the list it
// belongs in: array controllers and CSMI host bus adapters are probed for
// driver, status, serial number and versions, the others completed from
// their device node.
FiledStorageAdapter fileStorageAdapter(const RawStorageAdapter& adapter,
                                       Discovery::EnStorageAdapterType kind);

// Appends the path to the list it names.
void fileInList(FiledStorageAdapter filed, Common::list<std::string>& arrayControllers,
                Common::list<std::string>& csmiHbas, Common::list<std::string>& nvmeDevices,
                Common::list<std::string>& otherAdapters);

// Walks every present storage-port interface of the configuration manager,
// lets the predicate classify each adapter, probes array controllers and
// CSMI host bus adapters for driver, status, serial number and versions, and
// appends one device path per adapter to the list of its kind: array
// controllers, CSMI host bus adapters, NVMe devices, any other adapter.
// Nothing is removed from the lists. Answers the number of adapters filed.
std::uint32_t discoverStorageAdapters(Common::list<std::string>& arrayControllers,
                                      Common::list<std::string>& csmiHbas,
                                      Common::list<std::string>& nvmeDevices,
                                      Common::list<std::string>& otherAdapters,
                                      Discovery::StorageAdapterDiscoveryPredicate& predicate);

} // namespace Interface::SysMod
