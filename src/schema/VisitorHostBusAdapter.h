#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class HostBusAdapter;

// Implemented by every operation that serves HostBusAdapter devices; the device's
// accept hands itself to visit.
class VisitorHostBusAdapter
{
public:
    virtual ~VisitorHostBusAdapter() = default;

    virtual Core::OperationReturn visit(HostBusAdapter& device) = 0;
};

} // namespace Schema
