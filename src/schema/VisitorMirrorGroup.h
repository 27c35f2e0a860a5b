#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class MirrorGroup;

// Implemented by every operation that serves MirrorGroup devices; the device's
// accept hands itself to visit.
class VisitorMirrorGroup
{
public:
    virtual ~VisitorMirrorGroup() = default;

    virtual Core::OperationReturn visit(MirrorGroup& device) = 0;
};

} // namespace Schema
