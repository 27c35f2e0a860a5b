/*
 * Checks sys::Mutex and sys::UncheckedMutex through the shared interface, running each
 * parameterised test once for each type. It covers holder recursion, exclusion of other threads,
 * unlockAll, ScopedLock and the quiet destruction of a held mutex. Tests for the checked type
 * alone cover the error raised when a thread that does not hold the mutex unlocks it, and the
 * trace lines written while logging is enabled.
 */
#include "ConsoleCapture.h"

#include "common/Assertion.h"
#include "common/Mutex.h"
#include "common/ResourceTemplate.h"
#include "common/ScopedLock.h"
#include "common/Thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{

// Probes on a fresh thread, since the holder's own tryLock would succeed recursively; a successful
// probe unlocks at once, leaving the mutex as it was.
bool tryLockFromOtherThread(sys::MutexBase& mutex)
{
    bool taken = false;
    std::thread(
        [&]
        {
            taken = mutex.tryLock();
            if (taken)
            {
                mutex.unlock();
            }
        })
        .join();
    return taken;
}

class SysMutexTest : public ::testing::TestWithParam<bool>
{
protected:
    std::unique_ptr<sys::UncheckedMutex> make() const
    {
        // true gives sys::Mutex, held through its UncheckedMutex base; false gives UncheckedMutex
        // itself.
        return GetParam() ? std::make_unique<sys::Mutex>() : std::make_unique<sys::UncheckedMutex>();
    }
};

TEST_P(SysMutexTest, RecursiveForTheHolderExclusiveForOthers)
{
    auto mutex = make();
    mutex->lock();
    // The holder's tryLock counts as a lock: three holds, so three unlocks are needed before
    // another thread gets in.
    EXPECT_TRUE(mutex->tryLock());
    mutex->lock();
    EXPECT_FALSE(tryLockFromOtherThread(*mutex));
    mutex->unlock();
    mutex->unlock();
    EXPECT_FALSE(tryLockFromOtherThread(*mutex));
    mutex->unlock();
    EXPECT_TRUE(tryLockFromOtherThread(*mutex));
    // Unlocking a free mutex does nothing.
    mutex->unlock();
    EXPECT_TRUE(tryLockFromOtherThread(*mutex));
}

TEST_P(SysMutexTest, UnlockAllGivesBackEveryCountedLock)
{
    auto mutex = make();
    mutex->lock();
    mutex->lock();
    mutex->lock();
    // One unlockAll gives back all three holds.
    mutex->unlockAll();
    EXPECT_TRUE(tryLockFromOtherThread(*mutex));
}

TEST_P(SysMutexTest, ScopedLockHoldsUntilItsEnd)
{
    auto mutex = make();
    {
        sys::ScopedLock lock(*mutex);
        EXPECT_FALSE(tryLockFromOtherThread(*mutex));
    }
    EXPECT_TRUE(tryLockFromOtherThread(*mutex));
}

// A held mutex may be destroyed, by its holder or by another thread: the
// destructor gives back the holds it can and never throws (a throw from it
// would end the program), and reports nothing.
TEST_P(SysMutexTest, DestroyingAHeldMutexNeitherThrowsNorReports)
{
    for (const bool byHolder : {true, false})
    {
        SCOPED_TRACE(byHolder ? "by its holder" : "by another thread");
        CommonTest::ConsoleCapture console;
        auto mutex = make();
        mutex->lock();
        mutex->lock();
        if (byHolder)
        {
            EXPECT_NO_THROW(mutex.reset());
        }
        else
        {
            // Here the destroying thread holds none of the locks.
            std::thread([&] { EXPECT_NO_THROW(mutex.reset()); }).join();
        }
        EXPECT_EQ(mutex, nullptr);
        // An empty capture shows nothing was reported.
        EXPECT_EQ(console.text(), "");
    }
}

// Bool() runs every test with false (UncheckedMutex) and true (sys::Mutex).
INSTANTIATE_TEST_SUITE_P(CheckedAndUnchecked, SysMutexTest, ::testing::Bool());

TEST(SysMutexCheckedTest, UnlockFromAnotherThreadIsRefusedBySystemMutex)
{
    CommonTest::ConsoleCapture console;
    sys::Mutex mutex;
    mutex.lock();
    std::string text;
    std::thread(
        [&]
        {
            try
            {
                // A non-holder's unlock throws ResourceTemplate<7>; its message is kept and must
                // also appear on the console.
                mutex.unlock();
            }
            catch (const error::ResourceTemplate<7>& e)
            {
                text = e.what();
            }
        })
        .join();
    EXPECT_EQ(text, "Mutex: ReleaseMutex: Attempt to release mutex not owned by caller: Cannot unlock");
    EXPECT_NE(console.text().find(text), std::string::npos);
    // The holder still holds it.
    EXPECT_FALSE(tryLockFromOtherThread(mutex));
    mutex.unlock();
}

TEST(SysMutexCheckedTest, TraceLinesWhileThePrinterIsEnabled)
{
    CommonTest::ConsoleCapture console;
    // Logging is switched off again after the scope, so later tests see no trace lines.
    util::Logging::instance().setEnabled(true);
    {
        sys::Mutex mutex;
        mutex.lock();
        mutex.lock();
        mutex.unlock();
        EXPECT_FALSE(tryLockFromOtherThread(mutex));
        mutex.unlockAll();
    }
    util::Logging::instance().setEnabled(false);
    std::string text = console.text();
    // Expected traces: creation, each lock with its count, the unlock, the failed probe from
    // another thread as unavailable, and unlockAll giving back the remaining lock.
    for (const char* expected :
         {" created\n", " locked (1 locks)\n", " locked (2 locks)\n", " unlocked (1 locks)\n",
          " unavailable (about 1 locks)\n", " unlocked 1 times\n"})
    {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
}

} // namespace
