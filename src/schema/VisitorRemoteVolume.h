#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class RemoteVolume;

// Implemented by every operation that serves RemoteVolume devices; the device's
// accept hands itself to visit.
class VisitorRemoteVolume
{
public:
    virtual ~VisitorRemoteVolume() = default;

    virtual Core::OperationReturn visit(RemoteVolume& device) = 0;
};

} // namespace Schema
