/*
 * Gives each unfinished operation the one failure its runs answer.
 */
#include "operations/NotYetBuilt.h"

#include "core/vocabulary/StatusValues.h"

namespace Operations
{

Core::OperationReturn NotYetBuilt::notBuilt()
{
    return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
}

} // namespace Operations
