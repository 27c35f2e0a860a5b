#pragma once

#include "sysmod/SysModDeviceRecord.h"

namespace Interface::SysMod
{

// True when the adapter's storage-port node (field 4) reports a storage
// miniport: the storage property query for the miniport property succeeds.
bool hasMiniportProperty(const SysModDeviceRecord::Fields& fields);

} // namespace Interface::SysMod
