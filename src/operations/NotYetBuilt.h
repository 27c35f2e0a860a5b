#pragma once

#include "core/OperationReturn.h"

namespace Operations
{

// Base of every operation class whose work is not written yet. Such a class
// already has its final name, action, run flags and device classes, so it is
// registered, offered, filtered and run like any other operation; every run
// answers ATTR_VALUE_STATUS_FAILURE and touches neither the device nor the
// hardware. The operations still to be written are the ones that cast to this
// class.
class NotYetBuilt
{
public:
    virtual ~NotYetBuilt() = default;

protected:
    // The result of every run.
    static Core::OperationReturn notBuilt();
};

} // namespace Operations
