#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class FailedArrayController;

// Implemented by every operation that serves FailedArrayController devices; the device's
// accept hands itself to visit.
class VisitorFailedArrayController
{
public:
    virtual ~VisitorFailedArrayController() = default;

    virtual Core::OperationReturn visit(FailedArrayController& device) = 0;
};

} // namespace Schema
