#include "sysmod/PhysicalDeviceDiscovery.h"

#include "common/Log.h"
#include "sysmod/CissDeviceDiscovery.h"
#include "sysmod/CsmiDeviceDiscovery.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Interface::SysMod
{

unsigned DiscoverUnmaskedPhysicalDevices(const std::string& adapterPath, ChildAddressMap& devices)
{
    devices.clear();
    Common::Log::printf(Common::Log::Discovery, "Entered DiscoverUnmaskedPhysicalDevices");
    const bool arrayController =
        SysModDeviceRecord::parse(adapterPath)[SysModDeviceRecord::Type] == "ARRAY_CONTROLLER";
    const unsigned filed = arrayController ? discoverCissPhysicalDevices(adapterPath, devices)
                                           : DiscoverCSMIPhysicalDevices(adapterPath, devices);
    Common::Log::printf(Common::Log::Discovery, "DiscoverUnmaskedPhysicalDevices discovered %d devices",
                        static_cast<int>(filed));
    return filed;
}

} // namespace Interface::SysMod
