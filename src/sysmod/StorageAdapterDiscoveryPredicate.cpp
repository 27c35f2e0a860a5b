/*
 * Defines the base predicate: a default destructor and a classify that ignores the fields and
 * accepts every adapter as ADAPTER_OTHER.
 */
#include "sysmod/StorageAdapterDiscoveryPredicate.h"

namespace Interface::SysMod::Discovery
{

StorageAdapterDiscoveryPredicate::~StorageAdapterDiscoveryPredicate() = default;

bool StorageAdapterDiscoveryPredicate::classify(const SysModDeviceRecord::Fields&, EnStorageAdapterType& kind)
{
    kind = ADAPTER_OTHER;
    return true;
}

} // namespace Interface::SysMod::Discovery
