#pragma once

#include "core/OperationReturn.h"

namespace Schema
{
class ArrayController;
}

namespace Operations
{

// Publishes the controller's online firmware activation state
// (ATTR_NAME_OFA_STATUS with the percentage done and, while an activation
// waits, its delay), when the controller supports activation and has it
// enabled; a controller that has it disabled gets the not-enabled state and
// no command. The status read reports into the caller's result. A state that
// cannot be read counts as unknown, which the activation filter treats as an
// activation under way: a controller is never taken as idle on a failed read.
void publishOFAStatus(Schema::ArrayController& controller, Core::OperationReturn& result);

} // namespace Operations
