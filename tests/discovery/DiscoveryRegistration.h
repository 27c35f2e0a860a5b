#pragma once

// The operations a discovery test or benchmark registers: every operation
// of the library, with the SEP discovery allowed on controllers and
// enclosures as the flash engine allows it. The controller information
// reading publishes what the enclosure and SEP discoveries read of the
// controller (status, multiple paths, dual domain, long connector names,
// firmware family), from what the simulated controller reports. Shared by
// tests/discovery and benchmarks/EnclosureDiscoveryBenchmark.

#include "core/OperationRegistration.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RegisterOperations.h"

namespace DiscoveryTest
{

// Every operation registered, with the SEP discovery allowed on controllers
// and enclosures as the flash engine allows it. Once per process.
inline void registerDiscovery()
{
    static const bool registered = []
    {
        registerDeviceOperations();
        registerFlashOperations();
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_SEPS);
        Core::allowOperation(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_DISCOVER_SEPS);
        return true;
    }();
    (void)registered;
}

} // namespace DiscoveryTest
