#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class SEP;

// Implemented by every operation that serves SEP devices; the device's
// accept hands itself to visit.
class VisitorSEP
{
public:
    virtual ~VisitorSEP() = default;

    virtual Core::OperationReturn visit(SEP& device) = 0;
};

} // namespace Schema
