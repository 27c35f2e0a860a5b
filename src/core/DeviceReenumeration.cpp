#include "core/Device.h"

// Entry points of re-enumeration. The passes that fill the operation lists
// are not built yet: each entry changes nothing and answers no results.

namespace Core
{

Common::list<OperationReturn> Device::Refresh()
{
    return Reenumerate(ReenumeratePredicate());
}

void Device::RefreshWriteOperations()
{
    RegisterPendingWriteOperations();
}

Common::list<OperationReturn> Device::Reset()
{
    return Reenumerate(ReenumeratePredicate());
}

Common::list<OperationReturn> Device::Reenumerate(const ReenumeratePredicate& predicate)
{
    TreeLock lock(*this);
    return DoReenumerate(predicate);
}

Common::list<OperationReturn> Device::DoReenumerate(const ReenumeratePredicate&)
{
    return Common::list<OperationReturn>();
}

void Device::RegisterPendingWriteOperations()
{
    TreeLock lock(*this);
    m_writeRegistrationPending = false;
}

} // namespace Core
