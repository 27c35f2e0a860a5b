#pragma once

#include "common/List.h"
#include "sysmod/StorageAdapterDiscoveryPredicate.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod
{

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
