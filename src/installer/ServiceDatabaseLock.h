#pragma once

#include "xml/CStr.h"

// The service control manager of a machine and its database lock.
class ServiceDatabaseLock
{
public:
    // Tries of a lock another program holds, one second apart.
    static constexpr int LockRetries = 60;
    static constexpr unsigned LockRetryMs = 1000;
    // Passes of the wait for an unlocked database, five seconds apart.
    static constexpr int WaitPasses = 100;
    static constexpr unsigned WaitPassMs = 5000;

    explicit ServiceDatabaseLock(const CStr& machine = CStr());
    ServiceDatabaseLock(const ServiceDatabaseLock&) = delete;
    ServiceDatabaseLock& operator=(const ServiceDatabaseLock&) = delete;
    ~ServiceDatabaseLock();

    // True when the manager is open (opened now or before).
    bool open();
    // Releases the lock when held, then the manager. 1.
    int close();
    bool lock();
    bool unlock();
    bool isOpen() const { return m_open; }
    bool isLocked() const { return m_locked; }
    const CStr& machineName() const { return m_machine; }
    void setMachineName(const CStr& machine) { m_machine = machine; }

    // Waits while the local database is locked: false as soon as it is found
    // unlocked, true when it stayed locked through every pass or the manager
    // cannot be asked.
    static bool waitUnlocked();

private:
    bool m_open = false;
    bool m_locked = false;
    CStr m_machine;
};
