/*
 * Tests how the simulated machine charges virtual time for requests. Each request advances
 * Platform::Clock by the cost set for its device and request kind. A device handles one request at
 * a time, so requests to the same device queue while requests to different devices overlap. The
 * fixture builds a fresh built-in machine for each test and sends TEST UNIT READY through a CISS
 * pass-through on raid1's node. Each test sets its own clock scale, and TearDown puts it back to
 * 1.
 */
#include "SimTestSupport.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ciss = Io::CissPassThrough;

// A six-byte SCSI TEST UNIT READY command, operation code 0x00, which the handlers registered
// below answer.
const Bytes TestUnitReady{0x00, 0, 0, 0, 0, 0};

class SimTiming : public ::testing::Test
{
protected:
    void TearDown() override { Platform::Clock::setTimeScale(1.0); }

    // Opens raid1's node for each call, so threads never share one. Addresses the request by the
    // target's LUN address with no data phase and returns the miniport's success flag.
    bool testUnitReady(const Target& target)
    {
        OpenNode node(*m_machine, m_machine->adapter("raid1")->nodePath);
        Bytes request = cissPassThrough(target.lunAddress, TestUnitReady, Ciss::DirectionNone, 8);
        return node.miniport(request).success;
    }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
};

TEST_F(SimTiming, EachRequestCostsItsDeviceVirtualTime)
{
    Platform::Clock::setTimeScale(0.0);
    const Target& sep = *m_machine->target("raid1.enc1.sepA");
    // Only sepA's SCSI requests cost 750 virtual ms.
    m_machine->setCost(sep.id, RequestKind::Scsi, std::chrono::milliseconds(750));
    auto before = Platform::Clock::monotonicMs();
    ASSERT_TRUE(testUnitReady(sep));
    auto spent = Platform::Clock::monotonicMs() - before;
    // At least the set cost, and less than 50 ms more.
    EXPECT_GE(spent, 750u);
    EXPECT_LT(spent, 800u);

    const Target& other = *m_machine->target("raid1.enc1.sepB");
    before = Platform::Clock::monotonicMs();
    ASSERT_TRUE(testUnitReady(other));
    // sepB has no cost of its own, so its request takes well under the 750 ms.
    EXPECT_LT(Platform::Clock::monotonicMs() - before, 100u);
}

TEST_F(SimTiming, ADeviceServesOneRequestAtATimeWhileOthersWorkInParallel)
{
    Platform::Clock::setTimeScale(1000.0);
    // Two requests race. The first in a handler stays there until the other
    // has come to a handler too or is seen waiting for its device (bounded
    // by a limit only a broken run reaches); the handlers count how many are
    // inside at once.
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    int entered = 0;
    int mostInside = 0;
    std::vector<const Target*> racing;
    // waitingRequests counts requests queued behind the target's device, which shows that the
    // second request is blocked rather than still on its way.
    auto anyWaitsForItsDevice = [&]
    {
        return std::any_of(racing.begin(), racing.end(),
                           [](const Target* target) { return target->waitingRequests > 0; });
    };
    m_machine->handlers().addCdb(
        DeviceKind::Sep, 0x00,
        [&](const CdbCall&)
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++inside;
            ++entered;
            mostInside = std::max(mostInside, inside);
            changed.notify_all();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(10);
            // Ends when both requests are in a handler at once (parallel) or one is queued on its
            // device (serial); the time limit only ends a run in which neither ever happens.
            while (entered < 2 && !anyWaitsForItsDevice() && std::chrono::steady_clock::now() < limit)
            {
                // Polls every millisecond, because waitingRequests changes without notifying this
                // condition variable.
                changed.wait_for(lock, std::chrono::milliseconds(1));
            }
            --inside;
            return CdbResult::good();
        });
    auto race = [&](const Target& first, const Target& second)
    {
        // Resets the counters, so each race reports only its own peak.
        inside = entered = mostInside = 0;
        racing = {&first, &second};
        std::thread a([&] { EXPECT_TRUE(testUnitReady(first)); });
        std::thread b([&] { EXPECT_TRUE(testUnitReady(second)); });
        a.join();
        b.join();
        return mostInside;
    };
    const Target& sepA = *m_machine->target("raid1.enc1.sepA");
    const Target& sepB = *m_machine->target("raid1.enc1.sepB");
    // The same SEP twice: the second request waits for the device, so at most one is inside.
    EXPECT_EQ(race(sepA, sepA), 1);
    // Two SEPs: both requests are handled at once.
    EXPECT_EQ(race(sepA, sepB), 2);
}

TEST_F(SimTiming, ParallelWorkersShowTheLimitOfOneDevice)
{
    // Four workers, 40 requests of 100 virtual ms each: on one device they
    // queue (at least 4 s in all), on four devices they overlap.
    Platform::Clock::setTimeScale(10.0);
    // The empty id sets the cost for every device, which the 4 s lower bound below relies on.
    m_machine->setCost(std::string(), RequestKind::Scsi, std::chrono::milliseconds(100));
    // The drives need a TEST UNIT READY handler, or the requests would not succeed.
    m_machine->handlers().addCdb(DeviceKind::Drive, 0x00, [](const CdbCall&) { return CdbResult::good(); });
    const char* drives[] = {"raid1.enc1.bay1", "raid1.enc1.bay2", "raid1.enc1.bay3", "raid1.enc1.bay4"};
    auto run = [&](bool spread)
    {
        auto start = Platform::Clock::monotonicMs();
        std::vector<std::thread> workers;
        for (int w = 0; w < 4; ++w)
        {
            workers.emplace_back(
                [&, w]
                {
                    // Unspread, all four workers share bay1; spread, each worker has its own bay.
                    const Target& drive = *m_machine->target(drives[spread ? w : 0]);
                    for (int i = 0; i < 10; ++i)
                    {
                        EXPECT_TRUE(testUnitReady(drive));
                    }
                });
        }
        for (auto& worker : workers)
        {
            worker.join();
        }
        return Platform::Clock::monotonicMs() - start;
    };
    const auto oneDevice = run(false);
    const auto fourDevices = run(true);
    // Serial: 40 × 100 ms = 4000 ms at least. Spread: each device still handles 10 × 100 ms = 1000
    // ms in a row.
    EXPECT_GE(oneDevice, 4000u);
    EXPECT_GE(fourDevices, 1000u);
    EXPECT_LT(fourDevices, oneDevice);
}

} // namespace
