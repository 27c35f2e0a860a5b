#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class DiskExtent;

// Implemented by every operation that serves DiskExtent devices; the device's
// accept hands itself to visit.
class VisitorDiskExtent
{
public:
    virtual ~VisitorDiskExtent() = default;

    virtual Core::OperationReturn visit(DiskExtent& device) = 0;
};

} // namespace Schema
