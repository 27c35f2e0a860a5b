#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class PhysicalDrive;

// Implemented by every operation that serves PhysicalDrive devices; the device's
// accept hands itself to visit.
class VisitorPhysicalDrive
{
public:
    virtual ~VisitorPhysicalDrive() = default;

    virtual Core::OperationReturn visit(PhysicalDrive& device) = 0;
};

} // namespace Schema
