#include "operations/write/BusRescanFlags.h"

#include <atomic>

namespace Operations
{

namespace
{

// Written by the root operation, read by controller reads of other trees.
std::atomic<bool> allowBusScans{true};
std::atomic<bool> allowDiscoveryBusScans{true};

} // namespace

bool getAllowBusScans()
{
    return allowBusScans.load(std::memory_order_relaxed);
}

bool getAllowDiscoveryBusScans()
{
    return allowDiscoveryBusScans.load(std::memory_order_relaxed);
}

void setBusScanFlags(bool allow, bool allowDiscovery)
{
    allowBusScans.store(allow, std::memory_order_relaxed);
    allowDiscoveryBusScans.store(allowDiscovery, std::memory_order_relaxed);
}

} // namespace Operations
