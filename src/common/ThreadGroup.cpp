/*
 * Keeps raw handle pointers in list order: add drops earlier entries for the same pointer or the
 * same running thread before it appends, joinAll joins in order, clear forgets entries without
 * deleting them, and the destructor detaches and deletes whatever is left.
 */
#include "common/ThreadGroup.h"

namespace Common::Synchronization
{

ThreadGroup::~ThreadGroup()
{
    for (ThreadHandle* handle : m_handles)
    {
        handle->close();
        delete handle;
    }
}

void ThreadGroup::add(ThreadHandle* handle)
{
    // Entries are matched by thread id only when the new handle has a thread; an empty handle
    // skips this step.
    remove(handle);
    // The group deletes what it holds, so it never holds a handle twice.
    for (auto it = m_handles.begin(); it != m_handles.end();)
    {
        it = *it == handle ? m_handles.erase(it) : std::next(it);
    }
    m_handles.push_back(handle);
}

void ThreadGroup::remove(ThreadHandle* handle)
{
    if (!handle->hasThread())
    {
        return;
    }
    for (auto it = m_handles.begin(); it != m_handles.end();)
    {
        if ((*it)->hasThread() && (*it)->threadId() == handle->threadId())
        {
            it = m_handles.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void ThreadGroup::joinAll()
{
    for (ThreadHandle* handle : m_handles)
    {
        handle->join();
    }
}

void ThreadGroup::clear()
{
    m_handles.clear();
}

} // namespace Common::Synchronization
