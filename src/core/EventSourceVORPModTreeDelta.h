#pragma once

#include "common/List.h"
#include "common/SharedPtr.h"
#include "common/ThreadHandle.h"
#include "core/DeviceEventSource.h"
#include "core/EventPollerThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Core
{

// The library's event source, registered as EVENT_SOURCE_VORPMOD_TREE_DELTA:
// it tells its subscribers which devices of a watched root's tree appeared,
// disappeared or changed an attribute, by polling. One poller thread runs per
// watched device and serves all of that device's subscribers.
//
// The poll interval is the source's, in milliseconds, for all its pollers:
// the first subscription sets it from ATTR_NAME_POLL_INTERVAL_DELAY, later
// ones can only lower it, by a value that is not 0. It is held between 100 ms
// and one hour.
//
// Events are delivered on the poller's thread under eventPollerLock. A
// subscriber's notify may subscribe, and may unsubscribe from the device
// whose events it receives (the rest of the cycle's events may still reach
// it) or from any other: when that was the last subscriber, the poller stops
// after the current cycle and is waited for when the source goes.
// Destroying the source stops and waits for every poller.
class EventSourceVORPModTreeDelta : public DeviceEventSource
{
public:
    static constexpr std::uint32_t MinimumPollInterval = 100;
    static constexpr std::uint32_t MaximumPollInterval = 3600000;

    EventSourceVORPModTreeDelta() = default;
    EventSourceVORPModTreeDelta(const EventSourceVORPModTreeDelta&) = delete;
    EventSourceVORPModTreeDelta& operator=(const EventSourceVORPModTreeDelta&) = delete;
    ~EventSourceVORPModTreeDelta() override;

    // True for a root device.
    bool canWatch(Common::shared_ptr<Device> device) override;
    // Adds the subscriber to the watch of the device (a device that is the
    // same device as a watched one shares its watch), starting a poller for
    // a device not yet watched. Reads ATTR_NAME_POLL_INTERVAL_DELAY as a
    // decimal number (the map gains the name, empty, when it lacks it).
    void subscribe(AttributeMap& attributes, Common::shared_ptr<Device> device,
                   Common::shared_ptr<EventSubscriber> subscriber, Common::shared_ptr<void> data) override;
    // Removes the subscriber (the object itself) from the device's watch;
    // with the last one the poller is stopped and waited for, outside the
    // lock it takes. Unknown devices and subscribers change nothing.
    void unsubscribe(Common::shared_ptr<Device> device,
                     Common::shared_ptr<EventSubscriber> subscriber) override;

    std::uint32_t pollInterval() const { return m_pollInterval.load(); }
    // Devices with a poller of this source.
    std::size_t watchCount() const;

private:
    struct Watch
    {
        Common::shared_ptr<std::atomic<bool>> running;
        Common::shared_ptr<Device> device;
        Common::shared_ptr<EventSubscriptionList> subscribers;
        // Declared before its thread, which therefore ends first.
        std::unique_ptr<EventPollerThread> poller;
        std::unique_ptr<Common::Synchronization::ThreadHandle> thread;
    };
    using WatchList = Common::list<Common::shared_ptr<Watch>>;

    // Waits for the stopped watch's thread, unless the calling thread is a
    // poller's (its own or another's): then the watch waits for the source's
    // destruction.
    void finish(const Common::shared_ptr<Watch>& watch);

    std::atomic<std::uint32_t> m_pollInterval{MinimumPollInterval};
    bool m_pollIntervalSet = false;
    WatchList m_watches;
    // Stopped by their own poller's thread, not yet waited for.
    WatchList m_stopped;
};

} // namespace Core
