#pragma once

#include "common/List.h"
#include "sysmod/PhysicalDeviceAddressMap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Interface::SysMod
{

// Devices behind an array controller, from the controller's own reports
// (REPORT PHYSICAL LUNS and REPORT LOGICAL LUNS in the extended format, sent
// as SCSI commands to the controller path). Every device path made here
// opens the controller's node and names the device by its LUN address.

// Most entries of one report that are read; a longer list is cut to it.
constexpr std::size_t MaxLunEntries = 4096;

// The subsystem ids (device path field 1) of the controller model whose
// external logical device identifiers come with the bytes of each 4-byte
// group reversed.
constexpr const char* ReorderedExternalIdentifierModel = "EF104002";

// Physical drives, tape drives, expanders, SEPs and external array
// controllers into `devices` (emptied first). The number filed; none when
// the controller did not answer its report (`devices` stays empty).
std::optional<unsigned> discoverCissPhysicalDevices(const std::string& controllerPath,
                                                    ChildAddressMap& devices);

// Appends the record the controller makes of itself (an array controller
// only).
void addArrayControllerRecord(const std::string& adapterPath, std::uint16_t deviceIndex,
                              Common::list<std::string>& records);

// Adds the record of local logical drive `number` addressed by number; false
// when the map already holds one for that number.
bool discoverLocalLogicalDrives(const std::string& controllerPath, std::uint16_t number,
                                LocalLogicalDriveMap& drives);

// External logical devices into `externalDevices`, local ones into
// `localDevices` by logical drive number (both emptied first). The number of
// report entries read.
unsigned discoverCissLogicalDevices(const std::string& controllerPath,
                                    Common::list<std::string>& externalDevices,
                                    LocalLogicalDriveMap& localDevices);

} // namespace Interface::SysMod
