/*
 * Runs the polling loop that watches one device for changes and reports them to event subscribers.
 * The thread first clones the device's whole tree from its nearest ATTR_VALUE_TYPE_MOD_ROOT
 * ancestor. Each cycle it waits out the interval, clones the watched subtree as the before state,
 * re-enumerates the private copy with EventRefreshPredicate, and compares before against the
 * result for every subscriber. The running flag and the interval are shared with the owner and
 * read at each check. The client's tree is only ever try-locked, so the thread can give up once
 * stopped.
 */
#include "core/EventPollerThread.h"

#include "common/ScopedMutexLock.h"
#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/EventRefreshPredicate.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "platform/Clock.h"

#include <thread>

namespace Core
{

using Common::shared_ptr;
using Common::Synchronization::RecursiveProcessMutex;

namespace
{

// Set at the start of operator() and never cleared in this code, so isEventPollerThread answers
// true for the rest of that thread's life.
thread_local bool onEventPollerThread = false;

// The pause between two attempts at the client's tree lock.
constexpr std::uint32_t ClientTreeRetryMs = 10;

} // namespace

// A single function-level lock, so the notification loops of all poller threads in the process are
// serialised on it.
RecursiveProcessMutex& eventPollerLock()
{
    static const shared_ptr<RecursiveProcessMutex> lock(new RecursiveProcessMutex());
    return *lock;
}

EventPollerThread::EventPollerThread(shared_ptr<std::atomic<bool>> running,
                                     const std::atomic<std::uint32_t>* interval, shared_ptr<Device> device,
                                     shared_ptr<EventSubscriptionList> subscribers)
    : m_running(running), m_interval(interval), m_device(device), m_subscribers(subscribers)
{
}

bool isEventPollerThread()
{
    return onEventPollerThread;
}

void EventPollerThread::operator()()
{
    onEventPollerThread = true;
    // The poller works on a private clone, so re-enumeration and comparison do not touch the
    // client's tree.
    shared_ptr<Device> privateRoot;
    shared_ptr<Device> watched;
    {
        // Held only while the tree is cloned. If the thread is stopped before it wins the lock, it
        // exits without doing anything.
        const auto lock = lockClientTree();
        if (!lock)
        {
            return;
        }
        DeviceFinder rootFinder(m_device);
        rootFinder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MOD_ROOT);
        const shared_ptr<Device> root = rootFinder.findFirst(DeviceFinder::MODE_UP);
        if (!root)
        {
            return;
        }
        privateRoot = root->CloneTree();
        DeviceFinder finder(privateRoot);
        // The watched device is found again in the clone by its unique id. If the clone has no
        // such device, watched stays empty and the loop never runs, though privateRoot is still
        // reset.
        finder.addCriterion(ATTR_NAME_UNIQUE_ID, m_device->getAttributeString(ATTR_NAME_UNIQUE_ID));
        watched = finder.findFirst(DeviceFinder::MODE_DOWN);
    }

    while (watched && isRunning() && isWatchedDeviceInTree())
    {
        waitForNextCycle();
        // Re-checked after the wait, which ends early on stop. The continue then lets the loop
        // condition end the thread.
        if (!isRunning() || !isWatchedDeviceInTree())
        {
            continue;
        }
        // A fresh before snapshot is cloned each cycle and reset after comparing, so each
        // comparison spans exactly one cycle.
        const shared_ptr<Device> before = watched->CloneTree();
        watched->Reenumerate(EventRefreshPredicate());
        {
            const Common::Synchronization::ScopedMutexLock<RecursiveProcessMutex> lock(eventPollerLock());
            // A copy: a subscriber's notify may change the list.
            const EventSubscriptionList subscribers = *m_subscribers;
            for (const EventSubscription& subscription : subscribers)
            {
                compare(*subscription.subscriber, before, watched);
            }
        }
        before->Reset();
    }
    privateRoot->Reset();
}

void EventPollerThread::waitForNextCycle() const
{
    // Whole seconds are compared against the millisecond interval. For example, with an interval
    // of 2500, two elapsed seconds give 2000 and keep waiting, while three give 3000 and return.
    const std::uint64_t startSeconds = Platform::Clock::monotonicMs() / 1000;
    // Loaded once per wait, so a changed interval takes effect from the next cycle.
    const std::uint32_t interval = m_interval->load();
    while (isRunning())
    {
        const std::uint64_t elapsedSeconds = Platform::Clock::monotonicMs() / 1000 - startSeconds;
        if (static_cast<std::uint32_t>(elapsedSeconds * 1000) >= interval)
        {
            return;
        }
        // Sleeping in 500 ms steps means a stop is noticed within about half a second.
        Platform::Clock::sleepMs(500);
    }
}

bool EventPollerThread::isRunning() const
{
    return m_running->load();
}

std::unique_ptr<Device::TreeTryLock> EventPollerThread::lockClientTree() const
{
    while (true)
    {
        // Each attempt is a try-lock retried every ClientTreeRetryMs, so a lock the client holds
        // for a long time cannot keep a stopped thread from exiting.
        auto lock = std::make_unique<Device::TreeTryLock>(*m_device);
        if (lock->owns())
        {
            return lock;
        }
        if (!isRunning())
        {
            // Null tells callers the thread was stopped while waiting, and that they should give
            // up.
            return nullptr;
        }
        Platform::Clock::sleepMs(ClientTreeRetryMs);
        std::this_thread::yield();
    }
}

bool EventPollerThread::isWatchedDeviceInTree() const
{
    const auto lock = lockClientTree();
    if (!lock)
    {
        return false;
    }
    // The watched device counts as in the tree while it has a parent, or when it is itself of the
    // root type.
    return m_device->HasParent() || m_device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MOD_ROOT);
}

} // namespace Core
