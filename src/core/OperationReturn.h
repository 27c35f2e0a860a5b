#pragma once

#include "common/Convertible.h"
#include "core/AttributePublisher.h"
#include "core/AttributeSource.h"

#include <string>

namespace Core
{

// The result of an operation. Its ATTR_NAME_STATUS is
// ATTR_VALUE_STATUS_SUCCESS or names the failure; whatever else the operation
// reports stands in further attributes. Operations never throw to their
// caller: every failure is a result.
class OperationReturn : public AttributePublisher, public AttributeSource, public Common::Convertible
{
public:
    // A success.
    OperationReturn();
    // A result whose status is the given text (stored even when empty).
    explicit OperationReturn(const std::string& status);
    OperationReturn(const OperationReturn& other) = default;
    OperationReturn& operator=(const OperationReturn& other) = default;
    ~OperationReturn() override = default;

    // True only when ATTR_NAME_STATUS is exactly ATTR_VALUE_STATUS_SUCCESS.
    bool isSuccess() const;

    // Results held in a dynamic value compare by outcome: two successes, or
    // two failures, are equal.
    bool operator==(const OperationReturn& other) const { return isSuccess() == other.isSuccess(); }
};

// Reports a bad argument in the result: ATTR_NAME_STATUS = status, then
// ATTR_NAME_ARGUMENT_NAME = the argument's name, each stored only when its
// text is not empty. An empty status reports ATTR_VALUE_STATUS_ARGUMENT_INVALID,
// so that a bad argument never reads as a success.
void publishArgumentStatus(const std::string& status, const std::string& argumentName,
                           OperationReturn& result);

// Adds a failure to a result without losing what the result holds: a
// success becomes the failure, a list of failures
// (ATTR_VALUE_STATUS_OPERATION_RETURN_LIST) gains it, any other failure
// becomes a list of itself and the new one.
void addFailure(OperationReturn& result, const OperationReturn& failure);

} // namespace Core
