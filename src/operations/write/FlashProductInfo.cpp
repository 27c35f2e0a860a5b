/*
 * Decides whether a SEP flashed in the 0xEF mode may be reset after its download. It checks the
 * result's status, or the status of every entry in the result's failure list, against the device
 * flash error.
 */
#include "operations/write/FlashProductInfo.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"

namespace Operations
{

bool FlashProductInfo::resetAllowed(const Core::OperationReturn& result) const
{
    if (m_mode != ModeDeferThenActivate)
    {
        return false;
    }
    if (result.isSuccess())
    {
        return true;
    }
    if (m_resetOnFlashError == 0)
    {
        return false;
    }
    // A result that holds a failure list is judged by its entries: a single entry with any other
    // status forbids the reset, and an empty list allows it.
    if (result.hasAttribute(ATTR_NAME_OPERATION_RETURN_LIST))
    {
        const Common::list<Core::OperationReturn> failures =
            result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList();
        for (const Core::OperationReturn& failure : failures)
        {
            if (!failure.attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR))
            {
                return false;
            }
        }
        return true;
    }
    // When there is no list, the result's own status must be the flash error.
    return result.attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
}

} // namespace Operations
