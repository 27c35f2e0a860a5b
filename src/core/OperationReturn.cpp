#include "core/OperationReturn.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"

namespace Core
{

OperationReturn::OperationReturn()
{
    setAttribute(Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_SUCCESS));
}

OperationReturn::OperationReturn(const std::string& status)
{
    setAttribute(Attribute(ATTR_NAME_STATUS, status));
}

bool OperationReturn::isSuccess() const
{
    return getAttributeString(ATTR_NAME_STATUS) == ATTR_VALUE_STATUS_SUCCESS;
}

void publishArgumentStatus(const std::string& status, const std::string& argumentName,
                           OperationReturn& result)
{
    result.addAttribute(
        Attribute(ATTR_NAME_STATUS, status.empty() ? ATTR_VALUE_STATUS_ARGUMENT_INVALID : status));
    result.addAttribute(Attribute(ATTR_NAME_ARGUMENT_NAME, argumentName));
}

} // namespace Core
