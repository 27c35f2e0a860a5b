#include "core/EventSourceVORPModTreeDelta.h"

#include "common/NumberConversion.h"
#include "common/ScopedMutexLock.h"
#include "core/Device.h"
#include "core/ModRoot.h"
#include "core/vocabulary/AttributeNames.h"

#include <algorithm>

namespace Core
{

using Common::shared_ptr;
using Common::Synchronization::RecursiveProcessMutex;
using Common::Synchronization::ScopedMutexLock;

EventSourceVORPModTreeDelta::~EventSourceVORPModTreeDelta()
{
    WatchList stopping;
    {
        const ScopedMutexLock<RecursiveProcessMutex> lock(eventPollerLock());
        for (const WatchList* list : {&m_watches, &m_stopped})
        {
            for (const shared_ptr<Watch>& watch : *list)
            {
                watch->running->store(false);
                stopping.push_back(watch);
            }
        }
        m_watches.clear();
        m_stopped.clear();
    }
    // Each poller may be waiting for the lock to deliver its last cycle.
    for (const shared_ptr<Watch>& watch : stopping)
    {
        watch->thread->join();
    }
}

bool EventSourceVORPModTreeDelta::canWatch(shared_ptr<Device> device)
{
    const ScopedMutexLock<RecursiveProcessMutex> lock(eventPollerLock());
    return dynamic_cast<Schema::ModRoot*>(device.get()) != nullptr;
}

void EventSourceVORPModTreeDelta::subscribe(AttributeMap& attributes, shared_ptr<Device> device,
                                            shared_ptr<EventSubscriber> subscriber, shared_ptr<void> data)
{
    const ScopedMutexLock<RecursiveProcessMutex> lock(eventPollerLock());

    // Read as the C library reads an int; a negative number asks for a very
    // long interval.
    const auto asked =
        static_cast<std::uint32_t>(Common::stringToInt(attributes[ATTR_NAME_POLL_INTERVAL_DELAY].toString()));
    if (!m_pollIntervalSet || (asked != 0 && asked < m_pollInterval.load()))
    {
        m_pollInterval.store(std::clamp(asked, MinimumPollInterval, MaximumPollInterval));
        m_pollIntervalSet = true;
    }

    for (const shared_ptr<Watch>& watch : m_watches)
    {
        if (watch->device->IsSameDevice(*device))
        {
            watch->subscribers->push_back(EventSubscription{subscriber, data});
            return;
        }
    }

    shared_ptr<Watch> watch(new Watch());
    watch->running = shared_ptr<std::atomic<bool>>(new std::atomic<bool>(true));
    watch->device = device;
    watch->subscribers = shared_ptr<EventSubscriptionList>(new EventSubscriptionList());
    watch->subscribers->push_back(EventSubscription{subscriber, data});
    watch->poller = std::make_unique<EventPollerThread>(watch->running, &m_pollInterval, watch->device,
                                                        watch->subscribers);
    watch->thread = std::make_unique<Common::Synchronization::ThreadHandle>(*watch->poller);
    m_watches.push_back(watch);
}

void EventSourceVORPModTreeDelta::unsubscribe(shared_ptr<Device> device,
                                              shared_ptr<EventSubscriber> subscriber)
{
    shared_ptr<Watch> stopped;
    {
        const ScopedMutexLock<RecursiveProcessMutex> lock(eventPollerLock());
        auto watchIt = m_watches.begin();
        while (watchIt != m_watches.end() && !(*watchIt)->device->IsSameDevice(*device))
        {
            ++watchIt;
        }
        if (watchIt == m_watches.end())
        {
            return;
        }
        EventSubscriptionList& subscribers = *(*watchIt)->subscribers;
        for (auto it = subscribers.begin(); it != subscribers.end(); ++it)
        {
            if (it->subscriber.get() == subscriber.get())
            {
                subscribers.erase(it);
                break;
            }
        }
        if (!subscribers.empty())
        {
            return;
        }
        stopped = *watchIt;
        stopped->running->store(false);
        m_watches.erase(watchIt);
    }
    // The poller takes the lock to deliver its events: it is waited for only
    // after the lock is given back.
    finish(stopped);
}

std::size_t EventSourceVORPModTreeDelta::watchCount() const
{
    const ScopedMutexLock<RecursiveProcessMutex> lock(eventPollerLock());
    return m_watches.size();
}

void EventSourceVORPModTreeDelta::finish(const shared_ptr<Watch>& watch)
{
    // A poller's thread (a subscriber leaving from its notify) holds
    // eventPollerLock, which the stopped poller, its own or another device's,
    // may be waiting for: the wait is left to the source's destruction.
    if (isEventPollerThread())
    {
        const ScopedMutexLock<RecursiveProcessMutex> lock(eventPollerLock());
        m_stopped.push_back(watch);
        return;
    }
    watch->thread->join();
}

} // namespace Core
