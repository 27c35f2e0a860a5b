#pragma once

namespace Core
{

class Device;
class OperationReturn;

// A visitor over devices; every operation is one. Each device class casts it
// to the visitor interface of its own class (OperationSource::accept).
class VisitorDevice
{
public:
    virtual ~VisitorDevice() = default;

    virtual OperationReturn visit(Device& device) = 0;
};

} // namespace Core
