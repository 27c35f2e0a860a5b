#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class DriveCage;

// Implemented by every operation that serves DriveCage devices; the device's
// accept hands itself to visit.
class VisitorDriveCage
{
public:
    virtual ~VisitorDriveCage() = default;

    virtual Core::OperationReturn visit(DriveCage& device) = 0;
};

} // namespace Schema
