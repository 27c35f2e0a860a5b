/*
 * Picks the transfer limit from the driver name of the device's parent array controller.
 */
#include "operations/write/DriverTransferLimit.h"

#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"

#include <string>

namespace Operations
{

namespace
{

constexpr std::uint32_t SmallTransferLimit = 258048;
constexpr std::uint32_t TransferLimit = 16777215;
constexpr const char* SmallTransferDrivers[] = {"archba.sys", "aacraid"};

} // namespace

std::uint32_t driverTransferLimit(const Common::shared_ptr<Core::Device>& device)
{
    // With no array controller, or with a driver name not in the list (matched exactly, case
    // included), the full 24-bit limit is returned.
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(device);
    if (controller)
    {
        const std::string driver = controller->getAttributeString(ATTR_NAME_DRIVER_NAME);
        for (const char* name : SmallTransferDrivers)
        {
            if (driver == name)
            {
                return SmallTransferLimit;
            }
        }
    }
    return TransferLimit;
}

} // namespace Operations
