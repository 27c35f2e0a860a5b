#pragma once

namespace Core
{

class OperationReturn;
class VisitorDevice;

// The face of a device through which operations reach it.
class OperationSource
{
public:
    virtual ~OperationSource() = default;

    // The second half of the double dispatch: each device class casts the
    // visitor to its own visitor interface and lets it visit the device as
    // that class; an operation that does not serve the class answers
    // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE (see acceptAs).
    virtual OperationReturn accept(VisitorDevice& visitor) = 0;
};

} // namespace Core
