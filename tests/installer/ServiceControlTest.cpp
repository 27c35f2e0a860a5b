// Services through their states on the simulated host's service control
// manager.

#include "installer/ServiceControl.h"
#include "InstallerFixture.h"
#include "installer/RegistryKey.h"
#include "installer/ServiceDatabaseLock.h"

using namespace InstallerTest;
using Platform::ServiceState::Running;
using Platform::ServiceState::Stopped;

namespace
{

class ServiceControlTest : public InstallerFixture
{
protected:
    // Registers the service with the host as already running, with a driver path built from its
    // name; the timings default unless given.
    void addRunning(const std::u16string& name, Platform::Sim::ServiceTimes times = {})
    {
        Platform::ServiceConfig config;
        config.name = name;
        config.executablePath = u"System32\\drivers\\" + name + u".sys";
        host().addService(config, Running, times);
    }
};

TEST_F(ServiceControlTest, CreatedStartedStoppedAndRemoved)
{
    ServiceControl service(CStr(u"zsvc"));
    EXPECT_FALSE(service.isInstalled());
    ASSERT_EQ(service.create(CStr(u"Test service"), CStr(u"C:\\Windows\\system32\\drivers\\zsvc.sys"), 1, 3,
                             CStr(), CStr()),
              1);
    EXPECT_TRUE(service.isInstalled());
    // A newly created service is installed but stopped.
    EXPECT_EQ(host().serviceState(u"zsvc"), Stopped);
    EXPECT_FALSE(service.isRunning());

    // The start waits through the start-pending state.
    EXPECT_EQ(service.start(), 1);
    EXPECT_EQ(host().serviceState(u"zsvc"), Running);
    EXPECT_TRUE(service.isRunning());

    EXPECT_EQ(service.stop(), 1);
    EXPECT_EQ(host().serviceState(u"zsvc"), Stopped);

    // remove(false) on a stopped service deletes both its state in the host and its key under
    // Services.
    EXPECT_EQ(service.remove(false), 1);
    EXPECT_FALSE(host().serviceState(u"zsvc"));
    EXPECT_FALSE(host().hasKey(localKey(u"System\\CurrentControlSet\\Services\\zsvc")));
    // A service that is gone counts as removed.
    EXPECT_EQ(service.remove(true), 1);
}

TEST_F(ServiceControlTest, CreatingAnExistingServiceFails)
{
    addRunning(u"zsvc");
    ServiceControl service(CStr(u"zsvc"));
    EXPECT_EQ(service.create(CStr(u"x"), CStr(u"x.sys"), 1, 3, CStr(), CStr()), 0);
    // The create fails and leaves the error code that the test expects.
    EXPECT_EQ(service.lastError(), 1073u);
}

TEST_F(ServiceControlTest, StartingARunningServiceSendsNoStartRequest)
{
    addRunning(u"zsvc");
    ServiceControl service(CStr(u"zsvc"));
    EXPECT_EQ(service.start(), 1);
    // The service is already running, so start() answers 1 and the host counts no start request.
    EXPECT_EQ(host().startRequests(u"zsvc"), 0u);
}

TEST_F(ServiceControlTest, AServiceThatNeverStopsEndsTheWaitUnstopped)
{
    // Timings under which the service stays StopPending and never reaches Stopped.
    addRunning(u"zsvc", {300, 300, true});
    ServiceControl service(CStr(u"zsvc"));
    const std::uint64_t before = Platform::Clock::monotonicMs();
    EXPECT_EQ(service.stop(), 0);
    // The clock's sleeps return at once, but the monotonic time advances by exactly the whole poll
    // budget, StatePolls times StatePollMs, before stop() gives up.
    EXPECT_EQ(Platform::Clock::monotonicMs() - before,
              std::uint64_t{ServiceControl::StatePolls} * ServiceControl::StatePollMs);
    EXPECT_EQ(host().serviceState(u"zsvc"), Platform::ServiceState::StopPending);
}

TEST_F(ServiceControlTest, RemovingARunningServiceWithoutForceOnlyDisablesIt)
{
    addRunning(u"zsvc");
    ServiceControl service(CStr(u"zsvc"));
    EXPECT_FALSE(service.isDisabled());
    // Without force, removing a running service answers 1, but the service keeps running and is
    // only disabled, not marked for deletion.
    EXPECT_EQ(service.remove(false), 1);
    EXPECT_EQ(host().serviceState(u"zsvc"), Running);
    EXPECT_TRUE(service.isDisabled());
    EXPECT_FALSE(service.isPendingDeletion());
}

TEST_F(ServiceControlTest, RemovingWithForceMarksARunningServiceAndDropsItsEventSource)
{
    addRunning(u"zsvc");
    host().putValue(localKey(u"System\\CurrentControlSet\\Services\\EventLog\\System\\zsvc"),
                    u"TypesSupported", dword(7));
    ServiceControl service(CStr(u"zsvc"));
    // With force, the event source key under EventLog\System goes at once, and the running service
    // is marked for deletion.
    EXPECT_EQ(service.remove(true), 1);
    EXPECT_FALSE(host().hasKey(localKey(u"System\\CurrentControlSet\\Services\\EventLog\\System\\zsvc")));
    // Still running: it goes when it stops.
    EXPECT_TRUE(service.isPendingDeletion());
    EXPECT_EQ(service.stop(), 1);
    EXPECT_FALSE(service.isInstalled());
}

TEST_F(ServiceControlTest, ALegacyDeviceMarkedForRemovalIsPendingDeletion)
{
    ServiceControl service(CStr(u"zsvc"));
    EXPECT_FALSE(service.isPendingDeletion());
    // No service is created; only the Enum\Root key LEGACY_ZSVC, which holds the service name in
    // capitals, with the StatusFlags value set here, makes the service count as pending deletion.
    host().putValue(localKey(u"System\\CurrentControlSet\\Enum\\Root\\LEGACY_ZSVC\\0000"), u"StatusFlags",
                    dword(0x40008));
    EXPECT_TRUE(service.isPendingDeletion());
    EXPECT_TRUE(service.hasLegacyInstance());
    EXPECT_TRUE(service.hasLegacyEnumKey());
}

TEST_F(ServiceControlTest, SetStartTypeClearsTheDeleteMark)
{
    addRunning(u"zsvc");
    // A DeleteFlag of 1 under the service's key is enough to make it pending deletion.
    host().putValue(localKey(u"System\\CurrentControlSet\\Services\\zsvc"), u"DeleteFlag", dword(1));
    ServiceControl service(CStr(u"zsvc"));
    EXPECT_TRUE(service.isPendingDeletion());
    // setStartType clears that mark and writes the new Start value, read back below through
    // RegistryKey.
    EXPECT_EQ(service.setStartType(2), 1);
    EXPECT_FALSE(service.isPendingDeletion());
    std::uint32_t start = 0;
    RegistryKey key(CStr(u"System\\CurrentControlSet\\Services\\zsvc"));
    EXPECT_EQ(key.readDword(CStr(u"Start"), start), 1);
    EXPECT_EQ(start, 2u);
}

TEST_F(ServiceControlTest, ADatabaseLockedByAnotherProgramIsTriedFor60Seconds)
{
    // Another program holds the service database, so create() retries for LockRetries times
    // LockRetryMs and then fails without creating the service.
    host().setDatabaseLockedByOther(true);
    ServiceControl service(CStr(u"zsvc"));
    const std::uint64_t before = Platform::Clock::monotonicMs();
    EXPECT_EQ(service.create(CStr(u"x"), CStr(u"x.sys"), 1, 3, CStr(), CStr()), 0);
    EXPECT_EQ(Platform::Clock::monotonicMs() - before,
              std::uint64_t{ServiceDatabaseLock::LockRetries} * ServiceDatabaseLock::LockRetryMs);
    EXPECT_FALSE(host().serviceState(u"zsvc"));
}

TEST_F(ServiceControlTest, WaitUnlockedAnswersWhetherTheLockStayed)
{
    // waitUnlocked answers false at once when no lock is held. While the lock stays, it answers
    // true after WaitPasses times WaitPassMs. With no backend it answers true at once.
    EXPECT_FALSE(ServiceDatabaseLock::waitUnlocked());
    host().setDatabaseLockedByOther(true);
    const std::uint64_t before = Platform::Clock::monotonicMs();
    EXPECT_TRUE(ServiceDatabaseLock::waitUnlocked());
    EXPECT_EQ(Platform::Clock::monotonicMs() - before,
              std::uint64_t{ServiceDatabaseLock::WaitPasses} * ServiceDatabaseLock::WaitPassMs);
    // No manager to ask: no wait.
    Platform::SystemSetup::installBackend(nullptr);
    EXPECT_TRUE(ServiceDatabaseLock::waitUnlocked());
}

} // namespace
