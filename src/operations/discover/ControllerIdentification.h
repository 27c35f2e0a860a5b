#pragma once

#include "common/Map.h"
#include "sysmod/StorageAdapterType.h"

#include <string>

namespace Operations
{

// Naming of RAID controllers by their PCI identity. A controller name is an
// ATTR_VALUE_CONTROLLER_NAME_ text; the firmware family and the OEM id follow
// from it. The identity comes as two unsigned decimal texts: the device text
// (vendor id << 16 | device id) and the subsystem text (subsystem vendor id
// << 16 | subsystem id).
//
// The names come from the identification table (StaticControllerTable.h)
// and, for controllers it does not list, from maps keyed by the subsystem
// text, built from the product catalogue on the first lookup.

// The controller's name: the table's first matching row; else the name the
// subsystem map holds for the subsystem text (exact text), with a discovery
// log line; else ATTR_VALUE_CONTROLLER_NAME_GENERIC while the
// GENERIC_CONTROLLER capability is enabled; else "". Two empty texts once
// the maps are built answer "" at once.
std::string lookupControllerName(const std::string& subsystemText, const std::string& deviceText);

// The firmware family of a controller name; ..._FAMILY_UNKNOWN for a name no
// row knows. Never empty.
std::string getControllerFirmwareFamily(const std::string& name);

// The OEM id of a controller name; ATTR_VALUE_CONTROLLER_OEM_ID_VUZ for a name
// no row knows. Never empty.
std::string getControllerOemId(const std::string& name);

// True when the name's firmware family is SEPHIN and the adapter was found
// under the adapter API driver: such a controller needs another driver.
bool isSephinFamilyOnType2Adapter(const std::string& name,
                                  const Interface::SysMod::Discovery::EnStorageAdapterType& type);

// A copy of the subsystem map (subsystem text -> controller name), in key
// order, built first when needed.
Common::map<std::string, std::string> controllerNamesBySubsystemId();

} // namespace Operations
