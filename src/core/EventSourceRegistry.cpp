/*
 * Keeps the process-wide list of event-source entries behind one recursive lock. Registration
 * looks the name up first, so a name keeps its first creator, and a lookup copies the matching
 * entry out.
 */
#include "core/EventSourceRegistry.h"

#include "common/List.h"
#include "common/RecursiveProcessMutex.h"
#include "common/ScopedMutexLock.h"

namespace Core
{

using Common::Synchronization::RecursiveProcessMutex;
using Common::Synchronization::ScopedMutexLock;

namespace
{

Common::list<EventSourceEntry>& entries()
{
    static Common::list<EventSourceEntry> list;
    return list;
}

RecursiveProcessMutex& registryLock()
{
    // The mutex is made once and held by a static shared pointer, so every call in the process
    // takes the same lock.
    static const Common::shared_ptr<RecursiveProcessMutex> lock(new RecursiveProcessMutex());
    return *lock;
}

} // namespace

void registerEventSource(const std::string& name, Common::shared_ptr<EventSourceCreatorBase> creator)
{
    // The lock is recursive, so findEventSource can take it again inside this call, and the check
    // and the append happen as one step.
    const ScopedMutexLock<RecursiveProcessMutex> lock(registryLock());
    EventSourceEntry known;
    if (!findEventSource(name, known))
    {
        entries().push_back(EventSourceEntry{name, creator});
    }
}

bool findEventSource(const std::string& name, EventSourceEntry& entry)
{
    const ScopedMutexLock<RecursiveProcessMutex> lock(registryLock());
    for (const EventSourceEntry& known : entries())
    {
        if (known.name == name)
        {
            entry = known;
            return true;
        }
    }
    return false;
}

} // namespace Core
