#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"

#include <string>

namespace Core
{

class DeviceOperation;
class OperationReturn;
class VisitorDevice;

// A list of operations: a device's available operations, or the prototype
// list of a device type.
using OperationList = Common::list<Common::shared_ptr<DeviceOperation>>;

// The face of a device through which clients find its operations and
// operations reach it.
class OperationSource
{
public:
    // Positions in the device's available operations, in the order they were
    // admitted.
    virtual OperationList::iterator operationsBegin() = 0;
    virtual OperationList::iterator operationsEnd() = 0;
    // Whether an available operation has exactly that name.
    virtual bool hasOperation(const std::string& name) = 0;
    // The first available operation of that name; an empty pointer when there
    // is none.
    virtual Common::shared_ptr<DeviceOperation> getOperation(const std::string& name) = 0;

    virtual ~OperationSource() = default;

    // The second half of the double dispatch: each device class casts the
    // visitor to its own visitor interface and lets it visit the device as
    // that class; an operation that does not serve the class answers
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE (see acceptAs).
    virtual OperationReturn accept(VisitorDevice& visitor) = 0;
};

} // namespace Core
