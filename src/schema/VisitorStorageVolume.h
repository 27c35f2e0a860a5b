#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class StorageVolume;

// Implemented by every operation that serves StorageVolume devices; the device's
// accept hands itself to visit.
class VisitorStorageVolume
{
public:
    virtual ~VisitorStorageVolume() = default;

    virtual Core::OperationReturn visit(StorageVolume& device) = 0;
};

} // namespace Schema
