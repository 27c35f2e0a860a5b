#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class StorageEnclosure;

// Implemented by every operation that serves StorageEnclosure devices; the device's
// accept hands itself to visit.
class VisitorStorageEnclosure
{
public:
    virtual ~VisitorStorageEnclosure() = default;

    virtual Core::OperationReturn visit(StorageEnclosure& device) = 0;
};

} // namespace Schema
