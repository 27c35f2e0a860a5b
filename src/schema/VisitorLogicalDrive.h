#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class LogicalDrive;

// Implemented by every operation that serves LogicalDrive devices; the device's
// accept hands itself to visit.
class VisitorLogicalDrive
{
public:
    virtual ~VisitorLogicalDrive() = default;

    virtual Core::OperationReturn visit(LogicalDrive& device) = 0;
};

} // namespace Schema
