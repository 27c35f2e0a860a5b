#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class Array;

// Implemented by every operation that serves Array devices; the device's
// accept hands itself to visit.
class VisitorArray
{
public:
    virtual ~VisitorArray() = default;

    virtual Core::OperationReturn visit(Array& device) = 0;
};

} // namespace Schema
