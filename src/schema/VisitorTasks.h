#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class Tasks;

// Implemented by every operation that serves Tasks devices; the device's
// accept hands itself to visit.
class VisitorTasks
{
public:
    virtual ~VisitorTasks() = default;

    virtual Core::OperationReturn visit(Tasks& device) = 0;
};

} // namespace Schema
