#pragma once

#include "core/OperationReturn.h"

namespace Schema
{

class ExternalArrayController;

// Implemented by every operation that serves ExternalArrayController devices; the device's
// accept hands itself to visit.
class VisitorExternalArrayController
{
public:
    virtual ~VisitorExternalArrayController() = default;

    virtual Core::OperationReturn visit(ExternalArrayController& device) = 0;
};

} // namespace Schema
