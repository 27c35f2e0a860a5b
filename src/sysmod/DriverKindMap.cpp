/*
 * Maps upper-case driver service names to adapter kinds in one process-wide map. The map is filled
 * once under a lock, with all listed array-controller services mapped to CISS and the rest to
 * named kinds. Two helpers recognise the encrypting and slotted array-controller drivers by name.
 */
#include "sysmod/DriverKindMap.h"

#include "platform/DriverServiceNames.h"

#include <mutex>
#include <string_view>

namespace Interface::SysMod::Discovery
{

namespace Names = Platform::DriverServiceNames;

DriverKindMap& driverKindMap()
{
    static DriverKindMap map;
    return map;
}

void fillDriverKindMap()
{
    // Discoveries on several threads may all reach the first fill; the
    // readers come after a fill has returned and never write.
    static std::mutex fillMutex;
    std::lock_guard lock(fillMutex);
    DriverKindMap& map = driverKindMap();
    // The emptiness check inside the lock makes later calls, and callers that lost the race,
    // return without adding again.
    if (!map.empty())
    {
        return;
    }
    auto add = [&map](std::string_view service, EnStorageAdapterType kind)
    { map.insert(DriverKindMap::value_type(std::string(service), kind)); };
    for (std::string_view service : Names::ArrayControllers)
    {
        add(service, ADAPTER_CISS);
    }
    add(Names::AdapterApi, ADAPTER_ARCHBA);
    add(Names::CsmiHba, ADAPTER_CSMI_HBA);
    add(Names::Pqi, ADAPTER_PQI);
    add(Names::SmartPqi, ADAPTER_PQI);
    add(Names::PqiMaker, ADAPTER_PQI);
    add(Names::IaNvme, ADAPTER_NVME);
    add(Names::Nvme, ADAPTER_NVME);
    add(Names::StorNvme, ADAPTER_NVME);
}

bool isEncryptingDriver(const std::string& service)
{
    return service == Names::ArrayControllerEncrypting;
}

bool isSlottedDriver(const std::string& service)
{
    return service == Names::ArrayControllerSlotted;
}

} // namespace Interface::SysMod::Discovery
