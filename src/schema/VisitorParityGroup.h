#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class ParityGroup;

// Implemented by every operation that serves ParityGroup devices; the device's
// accept hands itself to visit.
class VisitorParityGroup
{
public:
    virtual ~VisitorParityGroup() = default;

    virtual Core::OperationReturn visit(ParityGroup& device) = 0;
};

} // namespace Schema
