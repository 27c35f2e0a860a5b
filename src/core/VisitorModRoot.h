#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class ModRoot;

// The visitor interface of the root device: an operation that runs on the
// root implements it.
class VisitorModRoot
{
public:
    virtual ~VisitorModRoot() = default;

    virtual Core::OperationReturn visit(ModRoot& root) = 0;
};

} // namespace Schema
