#pragma once

#include <string>

namespace Platform::Sim
{

// A machine of many adapter kinds and states, for root discovery, its models
// taken from the product catalogue: RAID controllers that answer (two of one
// model, one in no slot), one that failed with a lockup code, one offline,
// one whose identify command fails, one of a model no catalogue row names,
// one under a driver no one knows, one under the adapter API driver that its
// firmware family cannot use; a CSMI host bus adapter and an NVMe device.
// The RAID controllers' drivers report versions 10.4.2.1 to 10.4.2.6, in the
// order of their ids. No enclosures.
std::string discoveryProfileJson();

} // namespace Platform::Sim
