#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class TapeDrive;

// Implemented by every operation that serves TapeDrive devices; the device's
// accept hands itself to visit.
class VisitorTapeDrive
{
public:
    virtual ~VisitorTapeDrive() = default;

    virtual Core::OperationReturn visit(TapeDrive& device) = 0;
};

} // namespace Schema
