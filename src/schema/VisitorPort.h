#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class Port;

// Implemented by every operation that serves Port devices; the device's
// accept hands itself to visit.
class VisitorPort
{
public:
    virtual ~VisitorPort() = default;

    virtual Core::OperationReturn visit(Port& device) = 0;
};

} // namespace Schema
