#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class NonOstrelArrayPhysicalDrive;

// Implemented by every operation that serves NonOstrelArrayPhysicalDrive devices; the device's
// accept hands itself to visit.
class VisitorNonOstrelArrayPhysicalDrive
{
public:
    virtual ~VisitorNonOstrelArrayPhysicalDrive() = default;

    virtual Core::OperationReturn visit(NonOstrelArrayPhysicalDrive& device) = 0;
};

} // namespace Schema
