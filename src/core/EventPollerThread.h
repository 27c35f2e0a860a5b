#pragma once

#include "common/RecursiveProcessMutex.h"
#include "common/SharedPtr.h"
#include "common/Threadable.h"
#include "core/AttributePublisher.h"
#include "core/CloneConsumer.h"
#include "core/Device.h"
#include "core/DeviceEventSource.h"
#include "core/EventDelta.h"
#include "core/EventPublisher.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Core
{

// The lock of every event poller of the process: taken around changes of
// subscriptions and around the delivery of a poll cycle's events.
Common::Synchronization::RecursiveProcessMutex& eventPollerLock();

// True on the thread of an event poller (of any source). Its subscribers'
// notify runs there, under eventPollerLock: such a thread must never wait for
// a poller, which may itself be waiting for that lock.
bool isEventPollerThread();

// The body of the thread that watches one device. It keeps a private copy of
// the device's tree, re-enumerates the copy of the device once per poll
// interval and tells every subscriber what changed since the cycle before
// (see EventDelta). The client's tree is only read, under its lock, to make
// the copy and to see whether the device is still in a tree.
//
// It runs until the running flag clears or the watched device leaves its
// tree (it has no parent and is no root). A device without a root above it,
// or not found again in the copy, ends it at once.
class EventPollerThread : public Common::Synchronization::Threadable,
                          public EventDelta,
                          public AttributePublisher,
                          public EventPublisher,
                          public CloneConsumer
{
public:
    // The running flag and the subscriber list are shared with the source,
    // which changes the list under eventPollerLock. The interval (in
    // milliseconds) is read at the start of every wait.
    EventPollerThread(Common::shared_ptr<std::atomic<bool>> running,
                      const std::atomic<std::uint32_t>* interval, Common::shared_ptr<Device> device,
                      Common::shared_ptr<EventSubscriptionList> subscribers);
    ~EventPollerThread() override = default;

    void operator()() override;

private:
    // Waits until the interval has passed, counted in whole seconds, looking
    // at the running flag every 500 ms.
    void waitForNextCycle() const;
    bool isRunning() const;
    // The client's tree lock, waited for only while the poller runs: a client
    // that holds it while it stops the poller (the last subscriber leaving
    // waits for the poller to end) is never waited for. Empty when the
    // poller was stopped first.
    std::unique_ptr<Device::TreeTryLock> lockClientTree() const;
    // The client's device has a parent or is a root; false when the poller
    // was stopped while it waited to look.
    bool isWatchedDeviceInTree() const;

    Common::shared_ptr<std::atomic<bool>> m_running;
    const std::atomic<std::uint32_t>* m_interval;
    Common::shared_ptr<Device> m_device;
    Common::shared_ptr<EventSubscriptionList> m_subscribers;
};

} // namespace Core
