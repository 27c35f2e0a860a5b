#pragma once

#include "common/SharedPtr.h"
#include "core/OperationSource.h"

namespace Core
{

// The operation prototypes of one device type. A device reaches its type's
// list by converting itself to this interface; every device class derives
// from DeviceOperationRegistry over itself.
class OperationRegistry
{
public:
    virtual OperationList::iterator begin() = 0;
    virtual OperationList::iterator end() = 0;
    // Appends a prototype.
    virtual void add(Common::shared_ptr<DeviceOperation> operation) = 0;
    virtual ~OperationRegistry() = default;
};

} // namespace Core
