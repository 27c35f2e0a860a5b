#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class ArrayController;

// Implemented by every operation that serves ArrayController devices; the device's
// accept hands itself to visit.
class VisitorArrayController
{
public:
    virtual ~VisitorArrayController() = default;

    virtual Core::OperationReturn visit(ArrayController& device) = 0;
};

} // namespace Schema
