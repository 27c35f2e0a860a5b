#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class Expander;

// Implemented by every operation that serves Expander devices; the device's
// accept hands itself to visit.
class VisitorExpander
{
public:
    virtual ~VisitorExpander() = default;

    virtual Core::OperationReturn visit(Expander& device) = 0;
};

} // namespace Schema
