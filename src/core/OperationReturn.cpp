/*
 * Builds results and merges failures: a result's outcome is its ATTR_NAME_STATUS text alone, which
 * the constructors set and isSuccess reads. addFailure folds any number of failures into one
 * result whose status marks a list and whose list attribute holds the failures in the order they
 * were added.
 */
#include "core/OperationReturn.h"

#include "core/AttributeValue.h"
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

void addFailure(OperationReturn& result, const OperationReturn& failure)
{
    if (result.isSuccess())
    {
        result = failure;
        return;
    }
    // Trace: a result that failed with A gains B and becomes [A, B]; adding C reads that list back
    // and extends it to [A, B, C].
    Common::list<OperationReturn> failures;
    if (result.getAttributeString(ATTR_NAME_STATUS) == ATTR_VALUE_STATUS_OPERATION_RETURN_LIST &&
        result.hasAttribute(ATTR_NAME_OPERATION_RETURN_LIST))
    {
        failures = result.getAttribute(ATTR_NAME_OPERATION_RETURN_LIST).asOperationReturnList();
    }
    else
    {
        // A list status without the list attribute is kept whole as the first entry.
        failures.push_back(result);
    }
    failures.push_back(failure);
    // Assigning a fresh result drops every other attribute the old result held; only the status
    // and the list remain.
    result = OperationReturn(ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    result.setAttribute(Attribute(ATTR_NAME_OPERATION_RETURN_LIST, AttributeValue(failures)));
}

} // namespace Core
