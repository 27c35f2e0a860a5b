#pragma once

#include "sysmod/StorageAdapterType.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Interface::SysMod::Discovery
{

// Decides, for each adapter discovery finds, whether it is wanted and what
// kind of adapter it is. The base form wants every adapter and files it as
// ADAPTER_OTHER.
class StorageAdapterDiscoveryPredicate
{
public:
    virtual ~StorageAdapterDiscoveryPredicate();

    // `fields` are the adapter's device path fields as filled so far (PCI
    // ids, instance id, node, upper-case driver service). False skips the
    // adapter; true files it under `kind`.
    virtual bool classify(const SysModDeviceRecord::Fields& fields, EnStorageAdapterType& kind);
};

} // namespace Interface::SysMod::Discovery
