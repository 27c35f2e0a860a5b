#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class Phy;

// Implemented by every operation that serves Phy devices; the device's
// accept hands itself to visit.
class VisitorPhy
{
public:
    virtual ~VisitorPhy() = default;

    virtual Core::OperationReturn visit(Phy& device) = 0;
};

} // namespace Schema
