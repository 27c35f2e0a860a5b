/*
 * Searches by handing any non-null device straight to searchFrom, whether or not it is marked
 * deleted.
 */
#include "core/DeletedDeviceFinder.h"

namespace Core
{

DeletedDeviceFinder::DeletedDeviceFinder(Common::shared_ptr<Device> start) : DeviceFinder(start) {}

void DeletedDeviceFinder::search(Common::shared_ptr<Device> device, DeviceList& result, int mode)
{
    if (device)
    {
        searchFrom(device, result, mode);
    }
}

} // namespace Core
