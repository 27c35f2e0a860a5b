#pragma once

#include <cstdint>

namespace Interface::SysMod::Discovery
{

// Kind of a storage adapter, as the discovery predicate classifies it. Any
// value not named here (1 among them) is filed like ADAPTER_OTHER.
enum EnStorageAdapterType : std::uint32_t
{
    // Array controller under one of the controller pass-through drivers.
    ADAPTER_CISS = 0,
    // Array controller under the adapter API driver.
    ADAPTER_ARCHBA = 2,
    // Array controller under a PQI driver.
    ADAPTER_PQI = 3,
    // Array controller of a family the adapter API driver does not serve,
    // found under that driver.
    ADAPTER_BAD_DRIVER = 4,
    ADAPTER_CSMI_HBA = 5,
    ADAPTER_NVME = 6,
    ADAPTER_OTHER = 9,
};

} // namespace Interface::SysMod::Discovery
