/*
 * Keeps a machine's service manager open and holds its database lock. open connects once and
 * remembers it, and lock needs an open manager, retrying only while the database stays locked.
 * close releases the lock before dropping the manager, so the destructor leaves no lock held.
 * waitUnlocked asks the local manager on its own.
 */
#include "installer/ServiceDatabaseLock.h"

#include "platform/Clock.h"
#include "platform/SystemSetup.h"

namespace
{
constexpr std::uint32_t DatabaseLocked = 1055;
}

ServiceDatabaseLock::ServiceDatabaseLock(const CStr& machine) : m_machine(machine) {}

ServiceDatabaseLock::~ServiceDatabaseLock()
{
    close();
}

bool ServiceDatabaseLock::open()
{
    if (!m_open)
    {
        m_open = Platform::SystemSetup::backend()->openServiceManager(m_machine) == 0;
    }
    return m_open;
}

int ServiceDatabaseLock::close()
{
    unlock();
    m_open = false;
    return 1;
}

bool ServiceDatabaseLock::lock()
{
    if (!m_open)
    {
        return false;
    }
    const auto backend = Platform::SystemSetup::backend();
    std::uint32_t error = backend->lockServiceDatabase(m_machine);
    // One try, then up to LockRetries more a second apart, about a minute in all, while the one
    // retried error persists; any other error ends at once.
    for (int retry = 0; error != 0 && retry < LockRetries; ++retry)
    {
        if (error != DatabaseLocked)
        {
            return false;
        }
        Platform::Clock::sleepMs(LockRetryMs);
        error = backend->lockServiceDatabase(m_machine);
    }
    m_locked = error == 0;
    return m_locked;
}

bool ServiceDatabaseLock::unlock()
{
    if (!m_locked)
    {
        return false;
    }
    if (Platform::SystemSetup::backend()->unlockServiceDatabase(m_machine) != 0)
    {
        return false;
    }
    m_locked = false;
    return true;
}

bool ServiceDatabaseLock::waitUnlocked()
{
    const auto backend = Platform::SystemSetup::backend();
    // The wait is at most 100 passes 5000 ms apart, so about 500 seconds for a database locked
    // throughout; each pass opens the local manager anew.
    for (int pass = 0; pass < WaitPasses; ++pass)
    {
        bool locked = false;
        if (backend->openServiceManager(CStr()) != 0 ||
            backend->queryServiceDatabaseLock(CStr(), locked) != 0)
        {
            // A manager that cannot be asked cannot be waited for.
            return true;
        }
        if (!locked)
        {
            return false;
        }
        Platform::Clock::sleepMs(WaitPassMs);
    }
    return true;
}
