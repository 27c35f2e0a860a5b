#pragma once

#include "common/List.h"

#include <string>

namespace Interface::SysMod
{

// Appends the device path of every disk the operating system shows below
// the adapter (its children, and for an IDE channel adapter the children of
// its own channel) to `disks`, after emptying it; empties the volume map
// (within a re-enumeration run only the run's first listing does).
// Answers the number of disk paths appended.
unsigned discoverAdapterDisks(const std::string& adapterPath, Common::list<std::string>& disks);

// Builds the device path of the disk with this instance id (disk interface,
// number, identifier, bus type, vendor and product, serial number) and
// appends it. False, and nothing appended, when the disk has no disk
// interface, does not open, or its number or device descriptor cannot be
// read.
bool readDiskRecord(const std::string& instanceId, Common::list<std::string>& disks);

// The path of the present disk interface whose device instance id is the
// given one (compared without case). Within a re-enumeration run the ids
// of the disk interfaces are read once: a lookup answers from the run's
// listing, and one that misses lists again, reading only the ids of
// interfaces not seen before.
bool findDiskInterface(const std::string& instanceId, std::string& interfacePath);

} // namespace Interface::SysMod
