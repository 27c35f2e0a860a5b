#include "platform/ChildProcess.h"

// Starting, waiting and giving up a process ask the operating system
// (posix/, windows/); moving and ending the object are the same everywhere.
namespace Platform
{

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

ChildProcess::~ChildProcess()
{
    release();
}

} // namespace Platform
