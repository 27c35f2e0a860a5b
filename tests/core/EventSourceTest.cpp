#include "ScriptedDevices.h"

#include "core/EventDelta.h"
#include "core/EventSourceVORPModTreeDelta.h"
#include "core/EventSubscriber.h"
#include "core/vocabulary/OperationNames.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::AttributeValue;
using Core::Device;
using CoreTest::Box;
using CoreTest::Drive;
using Event = std::map<std::string, std::string>;

// Keeps every event it is told of, without its time stamp.
class Collector : public Core::EventSubscriber
{
public:
    void notify(const Core::AttributeSource& event) override
    {
        Event copy;
        for (auto it = event.attributesBegin(); it != event.attributesEnd(); ++it)
        {
            copy[it->first] = it->second.toString();
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        stamps.push_back(copy[ATTR_NAME_EVENT_TIME_STAMP]);
        copy.erase(ATTR_NAME_EVENT_TIME_STAMP);
        m_events.push_back(copy);
        m_changed.notify_all();
        if (onEvent)
        {
            onEvent();
        }
    }

    std::vector<Event> events() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    // Waits (up to 20 s) until an event holds every given attribute; its
    // position among the events, or -1.
    int waitFor(const Event& wanted)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        int found = -1;
        m_changed.wait_for(lock, std::chrono::seconds(20),
                           [&]
                           {
                               found = find(wanted);
                               return found >= 0;
                           });
        return found;
    }

    std::vector<std::string> stamps;
    std::function<void()> onEvent;

private:
    int find(const Event& wanted) const
    {
        for (std::size_t i = 0; i < m_events.size(); ++i)
        {
            bool all = true;
            for (const auto& [name, value] : wanted)
            {
                const auto it = m_events[i].find(name);
                all = all && it != m_events[i].end() && it->second == value;
            }
            if (all)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

shared_ptr<Device> attach(const shared_ptr<Device>& parent, Device* child)
{
    const shared_ptr<Device> owned(child);
    EXPECT_TRUE(parent->addDevice(owned));
    return owned;
}

void set(const shared_ptr<Device>& device, const std::string& name, const AttributeValue& value)
{
    device->setAttribute(Core::Attribute(name, value));
}

Event newDevice(const std::string& id, const std::string& type)
{
    return {{ATTR_NAME_EVENT_QUALIFIER, ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE},
            {ATTR_NAME_TYPE, type},
            {ATTR_NAME_UNIQUE_ID, id}};
}

Event deletedDevice(const std::string& id, const std::string& type)
{
    Event event = newDevice(id, type);
    event[ATTR_NAME_EVENT_QUALIFIER] = ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE;
    return event;
}

// A changed event; an empty old or new value is left out, as the event does.
Event changed(const std::string& id, const std::string& type, const std::string& name,
              const std::string& oldValue, const std::string& newValue)
{
    Event event{{ATTR_NAME_EVENT_QUALIFIER, ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE},
                {ATTR_NAME_TYPE, type},
                {ATTR_NAME_UNIQUE_ID, id},
                {ATTR_NAME_ATTR_NAME, name}};
    if (!oldValue.empty())
    {
        event[ATTR_NAME_OLD_VALUE] = oldValue;
    }
    if (!newValue.empty())
    {
        event[ATTR_NAME_NEW_VALUE] = newValue;
    }
    return event;
}

const std::string Enclosure = ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;
const std::string PhysicalDrive = ATTR_VALUE_TYPE_PHYSICAL_DRIVE;

TEST(EventDelta, ANewSubtreeIsReportedParentsFirstWithTheDevicesAttributes)
{
    const shared_ptr<Device> before = CoreTest::makeRoot();
    const std::string id = before->GetUniqueId();
    attach(before, new Drive("Drive:1"));
    const shared_ptr<Device> after = before->Clone();
    attach(after, new Drive("Drive:1"));
    const shared_ptr<Device> box = attach(after, new Box("Box:3"));
    set(box, ATTR_NAME_SERIAL_NUMBER, "SN3");
    set(box, ATTR_NAME_BAY, "");
    attach(box, new Drive("Drive:4"));

    Collector collector;
    Core::EventDelta().compare(collector, before, after);
    Event newBox = newDevice(id + ",Box:3", Enclosure);
    newBox[ATTR_NAME_SERIAL_NUMBER] = "SN3";
    EXPECT_EQ(collector.events(),
              (std::vector<Event>{newBox, newDevice(id + ",Box:3,Drive:4", PhysicalDrive)}))
        << "the device's non-empty attributes come along";
    for (const std::string& stamp : collector.stamps)
    {
        EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}(:\d\d){5})"))) << stamp;
    }

    Collector reverse;
    Core::EventDelta().compare(reverse, after, before);
    Event deletedBox = deletedDevice(id + ",Box:3", Enclosure);
    deletedBox[ATTR_NAME_SERIAL_NUMBER] = "SN3";
    EXPECT_EQ(reverse.events(),
              (std::vector<Event>{deletedBox, deletedDevice(id + ",Box:3,Drive:4", PhysicalDrive)}));
}

TEST(EventDelta, EachChangedAttributeIsOneEventInNameOrder)
{
    const shared_ptr<Device> before = CoreTest::makeRoot();
    const std::string id = before->GetUniqueId();
    const std::string type = ATTR_VALUE_TYPE_MOD_ROOT;
    const shared_ptr<Device> after = before->Clone();
    set(before, ATTR_NAME_BAY, "1");
    set(after, ATTR_NAME_BAY, "2");
    set(before, ATTR_NAME_BOX, "x");
    set(after, ATTR_NAME_BOX, "");
    set(before, ATTR_NAME_DRIVE_MODEL, "gone");
    set(after, ATTR_NAME_FIRMWARE_VERSION, "new");
    set(before, ATTR_NAME_PORT, "5");
    set(after, ATTR_NAME_PORT, 5u);
    set(before, ATTR_NAME_SERIAL_NUMBER, "same");
    set(after, ATTR_NAME_SERIAL_NUMBER, "same");

    Collector collector;
    Core::EventDelta().compare(collector, before, after);
    EXPECT_EQ(collector.events(), (std::vector<Event>{
                                      changed(id, type, ATTR_NAME_BAY, "1", "2"),
                                      changed(id, type, ATTR_NAME_BOX, "x", ""),
                                      changed(id, type, ATTR_NAME_DRIVE_MODEL, "gone", ""),
                                      changed(id, type, ATTR_NAME_PORT, "5", "5"),
                                      changed(id, type, ATTR_NAME_FIRMWARE_VERSION, "", "new"),
                                  }))
        << "a number and a text of the same digits differ";
}

TEST(EventDelta, ChildrenArePairedByIdentityNotByPosition)
{
    const shared_ptr<Device> before = CoreTest::makeRoot();
    const std::string id = before->GetUniqueId();
    const shared_ptr<Device> after = before->Clone();
    set(attach(before, new Drive("Drive:1")), ATTR_NAME_BAY, "1");
    attach(before, new Drive("Drive:2"));
    attach(after, new Drive("Drive:2"));
    set(attach(after, new Drive("Drive:1")), ATTR_NAME_BAY, "9");

    Collector collector;
    Core::EventDelta().compare(collector, before, after);
    EXPECT_EQ(collector.events(),
              std::vector<Event>{changed(id + ",Drive:1", PhysicalDrive, ATTR_NAME_BAY, "1", "9")});
}

// Runs each piece of work on a thread of its own; true when all of them end.
// Threads that hang (a deadlock) cannot be joined: once ten minutes pass in
// which no piece ends and the count of progress (which pieces that work in
// rounds count up) stays where it was, the test program ends at once with a
// failure. The bound only keeps a deadlock from hanging the run: the work
// takes about a second, and a loaded machine (a sanitizer build beside other
// builds, a test program that gets the processor only now and then) must
// never be taken for a deadlock, however slowly the work goes.
bool finishInTime(const std::vector<std::function<void()>>& work,
                  const std::atomic<std::uint64_t>* progress = nullptr)
{
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t done = 0;
    std::vector<std::thread> threads;
    for (const auto& piece : work)
    {
        threads.emplace_back(
            [&, piece]
            {
                piece();
                const std::lock_guard<std::mutex> lock(mutex);
                ++done;
                finished.notify_all();
            });
    }
    const auto progressNow = [progress] { return progress != nullptr ? progress->load() : 0; };
    std::unique_lock<std::mutex> lock(mutex);
    std::size_t doneBefore = done;
    std::uint64_t progressBefore = progressNow();
    while (!finished.wait_for(lock, std::chrono::minutes(10), [&] { return done == work.size(); }))
    {
        if (done == doneBefore && progressNow() == progressBefore)
        {
            std::fprintf(stderr, "Deadlock: %zu of %zu threads still running\n", work.size() - done,
                         work.size());
            std::fflush(stderr);
            std::_Exit(1);
        }
        doneBefore = done;
        progressBefore = progressNow();
    }
    lock.unlock();
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    return true;
}

// Two threads compare the same two trees, each naming them the other way
// round, while the subscriber takes its time: neither waits for the other
// for ever.
TEST(EventDelta, TwoComparisonsOfTheSameTreesInOppositeOrderDoNotDeadlock)
{
    const shared_ptr<Device> first = CoreTest::makeRoot();
    const shared_ptr<Device> second = first->Clone();
    for (int bay = 1; bay <= 8; ++bay)
    {
        const std::string name = "Drive:" + std::to_string(bay);
        set(attach(first, new Drive(name)), ATTR_NAME_BAY, std::to_string(bay));
        set(attach(second, new Drive(name)), ATTR_NAME_BAY, std::to_string(bay + 10));
    }
    std::atomic<std::uint64_t> rounds{0};
    auto compareMany = [&rounds](const shared_ptr<Device>& before, const shared_ptr<Device>& after)
    {
        return [before, after, &rounds]
        {
            Collector slow;
            slow.onEvent = [] { std::this_thread::yield(); };
            for (int round = 0; round < 200; ++round)
            {
                Core::EventDelta().compare(slow, before, after);
                ++rounds;
            }
        };
    };
    EXPECT_TRUE(finishInTime({compareMany(first, second), compareMany(second, first)}, &rounds));
}

// A device with no root above it: its poller ends at once.
shared_ptr<Device> loneDevice()
{
    return shared_ptr<Device>(new Drive("Drive:lone"));
}

std::uint32_t intervalAfter(Core::EventSourceVORPModTreeDelta& source,
                            const std::optional<std::string>& asked)
{
    Core::AttributeMap attributes;
    if (asked)
    {
        attributes[ATTR_NAME_POLL_INTERVAL_DELAY] = *asked;
    }
    source.subscribe(attributes, loneDevice(), shared_ptr<Core::EventSubscriber>(new Collector()),
                     shared_ptr<void>());
    EXPECT_TRUE(attributes.find(ATTR_NAME_POLL_INTERVAL_DELAY) != attributes.end());
    return source.pollInterval();
}

TEST(EventSourceVORPModTreeDelta, TheFirstSubscriptionSetsTheIntervalWithinItsBounds)
{
    const struct
    {
        std::optional<std::string> asked;
        std::uint32_t interval;
    } cases[] = {
        {"  250", 250},      {"+250", 250}, {"250 ms", 250}, {"2000", 2000},       {"", 100},
        {std::nullopt, 100}, {"50", 100},   {"-5", 3600000}, {"7200000", 3600000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked.value_or("(absent)"));
        Core::EventSourceVORPModTreeDelta source;
        EXPECT_EQ(intervalAfter(source, c.asked), c.interval);
    }
}

TEST(EventSourceVORPModTreeDelta, LaterSubscriptionsCanOnlyLowerTheInterval)
{
    Core::EventSourceVORPModTreeDelta source;
    const struct
    {
        const char* asked;
        std::uint32_t interval;
    } steps[] = {{"2000", 2000}, {"500", 500}, {"0", 500}, {"1000", 500}, {"-5", 500}, {"120", 120}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.asked);
        EXPECT_EQ(intervalAfter(source, std::string(step.asked)), step.interval);
    }
}

TEST(EventSourceVORPModTreeDelta, SubscribersOfOneDeviceShareItsPoller)
{
    Core::EventSourceVORPModTreeDelta source;
    const shared_ptr<Device> device = loneDevice();
    const shared_ptr<Device> twin(new Drive("Drive:lone"));
    const shared_ptr<Core::EventSubscriber> first(new Collector());
    const shared_ptr<Core::EventSubscriber> second(new Collector());
    Core::AttributeMap attributes;
    source.subscribe(attributes, device, first, shared_ptr<void>());
    source.subscribe(attributes, twin, second, shared_ptr<void>());
    EXPECT_EQ(source.watchCount(), 1u) << "the same device shares the watch";

    source.unsubscribe(device, shared_ptr<Core::EventSubscriber>(new Collector()));
    source.unsubscribe(loneDevice(), shared_ptr<Core::EventSubscriber>());
    source.unsubscribe(shared_ptr<Device>(new Drive("Drive:other")), first);
    EXPECT_EQ(source.watchCount(), 1u) << "unknown subscribers and devices change nothing";

    source.unsubscribe(twin, first);
    EXPECT_EQ(source.watchCount(), 1u);
    source.unsubscribe(device, second);
    EXPECT_EQ(source.watchCount(), 0u);

    EXPECT_TRUE(source.canWatch(CoreTest::makeRoot()));
    EXPECT_FALSE(source.canWatch(device));
}

// A root whose discovery finds Box:1 and whose reads set the attributes of
// the script, re-enumerated once by the client, with time running fast.
class EventPolling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::Clock::setTimeScale(200);
        registries.add<Schema::ModRoot>(script, "discover", OPERATION_DISCOVER_STORAGE_ENCLOSURES,
                                        Core::DeviceOperation::ACTION_DISCOVER);
        registries.add<Box>(script, "discover drives", OPERATION_DISCOVER_PHYSICAL_DRIVES,
                            Core::DeviceOperation::ACTION_DISCOVER);
        registries.add<Box>(script, "read box", OPERATION_READ_EXTENDED_INFO,
                            Core::DeviceOperation::ACTION_READ);
        // Every operation is registered before a poller starts: the
        // registry is process-wide, and the pollers walk it.
        registries.add<Schema::ModRoot>(script, "read root", OPERATION_READ_ARRAY_CONTROLLER_INFO,
                                        Core::DeviceOperation::ACTION_READ);
        script.setChildren("root", {"Box:1"});
        script.setAttribute("Box:1", ATTR_NAME_FIRMWARE_VERSION, "1.0");
        root->Reenumerate(Device::ReenumeratePredicate());
        attributes[ATTR_NAME_POLL_INTERVAL_DELAY] = "1000";
    }

    void TearDown() override { Platform::Clock::setTimeScale(1); }

    // Waits (with time running fast, up to some 20 s) until the condition
    // holds; whether it does.
    static bool eventually(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 20000 && !condition(); ++i)
        {
            Platform::Clock::sleepMs(200);
        }
        return condition();
    }

    // Waits until the pollers have run the script some more.
    bool waitForCycles(int cycles)
    {
        const int target = script.runs() + 3 * cycles;
        return eventually([&] { return script.runs() >= target; });
    }

    // Makes the root's read set a serial number it did not have; the event
    // that tells of it.
    Event readRootSerialNumber()
    {
        script.setAttribute("root", ATTR_NAME_SERIAL_NUMBER, "changed");
        return changed(rootId, ATTR_VALUE_TYPE_MOD_ROOT, ATTR_NAME_SERIAL_NUMBER, "", "changed");
    }

    CoreTest::Script script;
    CoreTest::ScriptedRegistries registries;
    const shared_ptr<Device> root = CoreTest::makeRoot();
    const std::string rootId = root->GetUniqueId();
    Core::AttributeMap attributes;
};

TEST_F(EventPolling, ThePollerReportsNewDeletedAndChangedDevicesAndStopsCleanly)
{
    Core::EventSourceVORPModTreeDelta source;
    const shared_ptr<Collector> collector(new Collector());
    source.subscribe(attributes, root, collector, shared_ptr<void>());
    ASSERT_TRUE(waitForCycles(2));
    EXPECT_TRUE(collector->events().empty()) << "nothing changed yet";

    script.setChildren("Box:2", {"Drive:5"});
    script.setChildren("root", {"Box:1", "Box:2"});
    const int newBox = collector->waitFor(newDevice(rootId + ",Box:2", Enclosure));
    const int newDrive = collector->waitFor(newDevice(rootId + ",Box:2,Drive:5", PhysicalDrive));
    ASSERT_GE(newBox, 0);
    EXPECT_EQ(newDrive, newBox + 1) << "the parent first, then its subtree";

    script.setAttribute("Box:1", ATTR_NAME_FIRMWARE_VERSION, "2.0");
    EXPECT_GE(
        collector->waitFor(changed(rootId + ",Box:1", Enclosure, ATTR_NAME_FIRMWARE_VERSION, "1.0", "2.0")),
        0);

    script.setChildren("root", {"Box:2"});
    EXPECT_GE(collector->waitFor(deletedDevice(rootId + ",Box:1", Enclosure)), 0);

    source.unsubscribe(root, collector);
    EXPECT_EQ(source.watchCount(), 0u);
    const std::size_t seen = collector->events().size();
    script.setChildren("root", {});
    Platform::Clock::sleepMs(3000);
    EXPECT_EQ(collector->events().size(), seen) << "no event after the poller stopped";
    EXPECT_EQ(std::distance(root->ChildrenBegin(), root->ChildrenEnd()), 1)
        << "the client's tree is only read";
}

// The client holds its tree's lock (it is in the middle of an operation)
// while the last subscriber leaves, which waits for the poller to end. The
// poller, about to read the client's tree, must not wait for that lock.
TEST_F(EventPolling, AThreadHoldingTheTreeLockCanUnsubscribeTheLastSubscriber)
{
    Core::EventSourceVORPModTreeDelta source;
    const shared_ptr<Collector> collector(new Collector());
    source.subscribe(attributes, root, collector, shared_ptr<void>());
    ASSERT_TRUE(waitForCycles(2));
    finishInTime({[&]
                  {
                      const Device::TreeLock lock(*root);
                      // Long enough for the poller to finish its cycle and
                      // come to look at the client's tree again.
                      Platform::Clock::sleepMs(3000);
                      source.unsubscribe(root, collector);
                  }});
    EXPECT_EQ(source.watchCount(), 0u);
}

TEST_F(EventPolling, ASubscriberMayLeaveFromItsOwnNotifyAndTheSourceStopsEveryPoller)
{
    const shared_ptr<Collector> leaving(new Collector());
    {
        Core::EventSourceVORPModTreeDelta source;
        leaving->onEvent = [&] { source.unsubscribe(root, leaving); };
        source.subscribe(attributes, root, leaving, shared_ptr<void>());

        const shared_ptr<Device> box = *root->ChildrenBegin();
        const shared_ptr<Collector> staying(new Collector());
        attributes[ATTR_NAME_POLL_INTERVAL_DELAY] = "3600000";
        source.subscribe(attributes, box, staying, shared_ptr<void>());
        ASSERT_EQ(source.watchCount(), 2u);

        ASSERT_GE(leaving->waitFor(readRootSerialNumber()), 0);
        EXPECT_TRUE(eventually([&] { return source.watchCount() == 1; }));
    }
    EXPECT_EQ(leaving->events().size(), 1u);
}

TEST_F(EventPolling, ASubscriberMayStopAnotherDevicesPollerFromItsNotify)
{
    Core::EventSourceVORPModTreeDelta source;
    const shared_ptr<Device> box = *root->ChildrenBegin();
    const shared_ptr<Collector> boxWatcher(new Collector());
    const shared_ptr<Collector> rootWatcher(new Collector());
    bool left = false;
    // Runs on the root's poller under the poller lock. Once the box's poller
    // has started a cycle it needs that lock to deliver: waiting for it here
    // would never end.
    rootWatcher->onEvent = [&]
    {
        if (left)
        {
            return;
        }
        left = true;
        const int runs = script.runs();
        eventually([&] { return script.runs() > runs; });
        Platform::Clock::sleepMs(10000);
        source.unsubscribe(box, boxWatcher);
    };
    source.subscribe(attributes, box, boxWatcher, shared_ptr<void>());
    source.subscribe(attributes, root, rootWatcher, shared_ptr<void>());
    ASSERT_EQ(source.watchCount(), 2u);

    ASSERT_GE(rootWatcher->waitFor(readRootSerialNumber()), 0);
    EXPECT_TRUE(eventually([&] { return source.watchCount() == 1; }));
    EXPECT_TRUE(waitForCycles(2)) << "the root's poller goes on";
}

} // namespace
