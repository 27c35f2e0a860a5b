#pragma once

#include "common/List.h"
#include "common/NonCopyable.h"
#include "common/ThreadHandle.h"

namespace Common::Synchronization
{

// One batch of worker threads: add each started handle, joinAll, clear.
// The group keeps pointers to the handles. clear() lets go of them (they
// stay with their owner); the handles still in the group when it is
// destroyed are closed without waiting and deleted by the group.
class ThreadGroup : public NonCopyable
{
public:
    ThreadGroup() = default;
    ~ThreadGroup() override;

    // Replaces every entry that runs the same thread, then appends.
    void add(ThreadHandle* handle);
    // Drops every entry with a thread whose id is the given handle's.
    void remove(ThreadHandle* handle);
    // Joins every thread in list order; the entries stay (empty).
    void joinAll();
    void clear();

    std::size_t size() const { return m_handles.size(); }

private:
    Common::list<ThreadHandle*> m_handles;
};

} // namespace Common::Synchronization
