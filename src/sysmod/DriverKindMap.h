#pragma once

#include "common/Map.h"
#include "sysmod/StorageAdapterType.h"

#include <string>

namespace Interface::SysMod::Discovery
{

using DriverKindMap = Common::map<std::string, EnStorageAdapterType>;

// The process-wide map from upper-case driver service name to adapter kind.
// Adapter discovery fills it on its first run; discovery predicates read it.
DriverKindMap& driverKindMap();

// Fills the map with its 17 rows when it is empty; a filled map is left as
// it is.
void fillDriverKindMap();

// The driver whose controllers support the VELTRO encryption mode, and the
// driver whose slot text comes from the controller configuration.
bool isEncryptingDriver(const std::string& service);
bool isSlottedDriver(const std::string& service);

} // namespace Interface::SysMod::Discovery
