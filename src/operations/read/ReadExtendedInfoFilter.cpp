/*
 * Decides whether the extended info read applies to a device. A device whose interface attribute
 * equals one of five solid-state or NVMe values passes with a default verdict; any other device is
 * marked unavailable as not applicable.
 */
#include "operations/read/ReadExtendedInfoFilter.h"

#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

namespace Operations
{

Core::FilterReturn ReadExtendedInfoFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    for (const char* interface :
         {ATTR_VALUE_INTERFACE_SAS_SSD, ATTR_VALUE_INTERFACE_SAS_SSD_4K, ATTR_VALUE_INTERFACE_SATA_SSD,
          ATTR_VALUE_INTERFACE_SATA_SSD_4K, ATTR_VALUE_INTERFACE_NVME})
    {
        if (device->attributeEquals(ATTR_NAME_INTERFACE, interface))
        {
            return verdict;
        }
    }
    verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return verdict;
}

} // namespace Operations
