// A host that calls the library again from inside Install's wait for the
// flash run: a window message of the host's thread, which the wait hands on,
// calls WrapUp, Install or GetProperty on the thread whose Install is under
// way. No such call waits for the Install around it. The machine has two host
// bus adapters, each with a DE-12 enclosure whose SEP is at 1.20: the run
// flashes one after the other.

#include "EngineFixture.h"
#include "HostMessages.h"
#include "engine/TavFlash.h"
#include "installer/ZyrInterface.h"

#include "common/LibraryCalls.h"
#include "common/UtfConversion.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/HandlerTable.h"
#include "support/Eventually.h"
#include "sysmod/SimulatedMachine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

using namespace EngineTest;

namespace
{

constexpr const char* TwoAdapters = R"({"adapters": [
  {"id": "hba1", "kind": "csmiHba", "ports": [{"name": "1E", "phys": 4}],
   "enclosures": [{"id": "hba1.enc1", "product": "DE-12", "bays": 12, "ports": ["1E"],
                   "sep": {"product": "DE-12 SEP", "revision": "1.20"}}]},
  {"id": "hba2", "kind": "csmiHba", "ports": [{"name": "1E", "phys": 4}],
   "enclosures": [{"id": "hba2.enc1", "product": "DE-12", "bays": 12, "ports": ["1E"],
                   "sep": {"product": "DE-12 SEP", "revision": "1.20"}}]}]})";

class ReentrantCallsTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The flash run waits three minutes for its SEPs, 0.6 s here: the
        // wait of Install hands messages on many times meanwhile.
        m_scale = Platform::Clock::timeScale();
        Platform::Clock::setTimeScale(300);
        m_machine = std::make_unique<SysModTest::SimulatedMachine>(std::string_view(TwoAdapters));
        const std::vector<std::uint8_t> image =
            Platform::Sim::FirmwareImage::build("DE-12 SEP", "1.50", std::vector<std::uint8_t>(20000, 0x5A));
        const std::filesystem::path imagePath = m_folder / "de12sep.srec";
        writeFile(imagePath, Platform::Sim::FirmwareImage::toSRecords(image));
        Platform::Process::setCommandLine(
            {"setup", "-s", "-f", "-t", "DE-12", "-v", "1.50", "-i", imagePath.string()});
        // The first download to a SEP waits until the host's message has
        // been handled (a broken run gives up after ten minutes): Install's
        // wait hands the message on while the flash run is under way, however
        // the threads are scheduled.
        Platform::Sim::HandlerTable& handlers = m_machine->machine().handlers();
        const Platform::Sim::CdbHandler writeBuffer =
            handlers.cdb(Platform::Sim::DeviceKind::Sep, WriteBuffer);
        handlers.addCdb(Platform::Sim::DeviceKind::Sep, WriteBuffer,
                        [this, writeBuffer](const Platform::Sim::CdbCall& call)
                        {
                            std::unique_lock<std::mutex> lock(m_handledMutex);
                            m_handledChanged.wait_for(lock, std::chrono::minutes(10),
                                                      [this] { return m_handled; });
                            lock.unlock();
                            return writeBuffer(call);
                        });
        // The process's component, as the library's load makes it; the
        // attach makes the front end over it. The host waits for the run
        // as long as it takes: these tests are not about its wait.
        (new TavFlash())->m_flashRunWaitMs = std::numeric_limits<std::uint32_t>::max();
        Zyr::entryPoint(nullptr, Zyr::ProcessAttach, nullptr);
    }

    void TearDown() override
    {
        Zyr::entryPoint(nullptr, Zyr::ProcessDetach, nullptr);
        Platform::Process::setCommandLine({});
        m_machine.reset();
        Platform::Clock::setTimeScale(m_scale);
        EngineFixture::TearDown();
    }

    static int install()
    {
        char16_t text[256] = {};
        return Zyr::install(0, nullptr, text, 256, u"en");
    }

    static int supportsSilentInstall()
    {
        std::int32_t flag = -1;
        return Zyr::getProperty(Zyr::PropertySupportSilentInstall, &flag, sizeof(flag), u"en");
    }

    // The component log the run wrote.
    std::string componentLog() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder / "C"))
        {
            if (entry.is_regular_file() && entry.path().extension() == ".log")
            {
                text += readTextFile(entry.path());
            }
        }
        return text;
    }

    // The revision of each adapter's SEP.
    std::vector<std::string> sepRevisions() const
    {
        std::vector<std::string> revisions;
        for (const char* sep : {"hba1.enc1.sepA", "hba2.enc1.sepA"})
        {
            const Platform::Sim::Target* target = m_machine->machine().target(sep);
            revisions.push_back(target != nullptr ? m_machine->machine().revision(*target) : "no such SEP");
        }
        return revisions;
    }

    // Posts the message: its action runs when Install's wait hands it on.
    void post(std::function<void()> action)
    {
        m_messages.post(
            [this, action = std::move(action)]
            {
                action();
                const std::lock_guard<std::mutex> lock(m_handledMutex);
                m_handled = true;
                m_handledChanged.notify_all();
            });
    }

    HostMessages m_messages;

private:
    static constexpr std::uint8_t WriteBuffer = 0x3B;

    std::mutex m_handledMutex;
    std::condition_variable m_handledChanged;
    bool m_handled = false;
    double m_scale = 1;
    std::unique_ptr<SysModTest::SimulatedMachine> m_machine;
};

// WrapUp from inside Install answers 0 at once and says so in the component
// log; the flash run goes on to its end, and the host's WrapUp after Install
// wraps up.
TEST_F(ReentrantCallsTest, WrapUpFromInsideInstallAnswersAtOnce)
{
    int nested = -1;
    post([&nested] { nested = Zyr::wrapUp(); });
    EXPECT_EQ(install(), 1);
    ASSERT_TRUE(m_messages.handled()) << "Install's wait handed no message on";
    EXPECT_EQ(nested, 0);
    const std::string log = componentLog();
    EXPECT_NE(
        log.find("WrapUp was called from inside another call on the same thread: nothing was wrapped up"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Completed with return code 0"), std::string::npos) << log;
    EXPECT_EQ(Zyr::wrapUp(), 1);
}

// Install from inside Install answers 0 at once, with its reason in the
// component log and in the host's text, and leaves the run under way alone:
// the outer Install flashes the SEPs of both adapters and answers as it
// would alone.
TEST_F(ReentrantCallsTest, InstallFromInsideInstallAnswersAtOnceAndLeavesTheRunAlone)
{
    constexpr const char16_t* Reason =
        u"Install was called from inside another call on the same thread: nothing was installed; "
        u"the call under way goes on";
    int nested = -1;
    std::u16string nestedText;
    post(
        [&]
        {
            char16_t text[256] = {};
            nested = Zyr::install(0, nullptr, text, 256, u"en");
            nestedText = text;
        });
    EXPECT_EQ(install(), 1);
    ASSERT_TRUE(m_messages.handled()) << "Install's wait handed no message on";
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(nestedText, Reason);
    const std::string log = componentLog();
    EXPECT_NE(log.find(util::u16tou8(Reason, '?')), std::string::npos) << log;
    EXPECT_NE(log.find("Completed with return code 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("stopped"), std::string::npos) << log;
    EXPECT_EQ(sepRevisions(), (std::vector<std::string>{"1.50", "1.50"}));
    EXPECT_EQ(Zyr::wrapUp(), 1);
}

// While another thread waits in WrapUp for Install to return, a GetProperty
// from inside Install is answered without waiting for that WrapUp, which
// runs once Install has returned.
TEST_F(ReentrantCallsTest, GetPropertyFromInsideInstallDoesNotWaitForAWaitingWrapUp)
{
    const int expected = supportsSilentInstall();
    std::atomic<int> wrapped{-1};
    std::thread wrapper;
    int answered = -1;
    bool waitedForWrapUp = false;
    post(
        [&]
        {
            wrapper = std::thread([&wrapped] { wrapped = Zyr::wrapUp(); });
            // A WrapUp that went ahead instead of waiting fails below.
            EXPECT_TRUE(TestSupport::eventually(
                [&wrapped] { return wrapped != -1 || sys::LibraryCalls::soleCallWaiting(); }));
            answered = supportsSilentInstall();
            waitedForWrapUp = wrapped != -1;
        });
    EXPECT_EQ(install(), 1);
    ASSERT_TRUE(m_messages.handled()) << "Install's wait handed no message on";
    wrapper.join();
    EXPECT_EQ(answered, expected);
    EXPECT_FALSE(waitedForWrapUp);
    EXPECT_EQ(wrapped, 1);
}

} // namespace
