/*
 * Chooses how one adapter's devices are discovered and logs the outcome. The choice comes from the
 * type field of the adapter's path: array controllers go through CISS discovery and every other
 * adapter through CSMI. Both routes fill the same map, and their count, or its absence, is
 * returned unchanged.
 */
#include "sysmod/PhysicalDeviceDiscovery.h"

#include "common/Log.h"
#include "sysmod/CissDeviceDiscovery.h"
#include "sysmod/CsmiDeviceDiscovery.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Interface::SysMod
{

std::optional<unsigned> DiscoverUnmaskedPhysicalDevices(const std::string& adapterPath,
                                                        ChildAddressMap& devices)
{
    // Emptied here, before either route runs, so entries from an earlier call never survive into
    // this result.
    devices.clear();
    Common::Log::printf(Common::Log::Discovery, "Entered DiscoverUnmaskedPhysicalDevices");
    // The type must match exactly; any other text, including an empty field, sends the adapter to
    // CSMI.
    const bool arrayController =
        SysModDeviceRecord::parse(adapterPath)[SysModDeviceRecord::Type] == "ARRAY_CONTROLLER";
    const std::optional<unsigned> filed = arrayController ? discoverCissPhysicalDevices(adapterPath, devices)
                                                          : DiscoverCSMIPhysicalDevices(adapterPath, devices);
    if (filed)
    {
        Common::Log::printf(Common::Log::Discovery, "DiscoverUnmaskedPhysicalDevices discovered %d devices",
                            static_cast<int>(*filed));
    }
    else
    {
        Common::Log::printf(Common::Log::Discovery,
                            "DiscoverUnmaskedPhysicalDevices could not list the devices");
    }
    return filed;
}

} // namespace Interface::SysMod
