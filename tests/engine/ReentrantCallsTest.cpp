// A host that calls the library again from inside Install's wait for the
// flash run: a window message of the host's thread, which the wait hands on,
// calls WrapUp or GetProperty on the thread whose Install is under way. No
// such call waits for the Install around it.

#include "EngineFixture.h"
#include "HostMessages.h"
#include "engine/TavFlash.h"
#include "installer/ZyrInterface.h"

#include "common/LibraryCalls.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/sim/FirmwareImage.h"
#include "sysmod/SimulatedMachine.h"

#include <atomic>
#include <thread>

using namespace EngineTest;

namespace
{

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
        m_machine = std::make_unique<SysModTest::SimulatedMachine>();
        const std::vector<std::uint8_t> image =
            Platform::Sim::FirmwareImage::build("DE-12 SEP", "1.50", std::vector<std::uint8_t>(20000, 0x5A));
        const std::filesystem::path imagePath = m_folder / "de12sep.srec";
        writeFile(imagePath, Platform::Sim::FirmwareImage::toSRecords(image));
        Platform::Process::setCommandLine(
            {"setup", "-s", "-f", "-t", "DE-12", "-v", "1.50", "-i", imagePath.string()});
        // The process's component, as the library's load makes it; the
        // attach makes the front end over it.
        new TavFlash();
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

    HostMessages m_messages;

private:
    double m_scale = 1;
    std::unique_ptr<SysModTest::SimulatedMachine> m_machine;
};

// WrapUp from inside Install answers 0 at once and says so in the component
// log; the flash run goes on to its end, and the host's WrapUp after Install
// wraps up.
TEST_F(ReentrantCallsTest, WrapUpFromInsideInstallAnswersAtOnce)
{
    int nested = -1;
    m_messages.post([&nested] { nested = Zyr::wrapUp(); });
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
    m_messages.post(
        [&]
        {
            wrapper = std::thread([&wrapped] { wrapped = Zyr::wrapUp(); });
            while (!sys::LibraryCalls::soleCallWaiting())
            {
                Platform::Clock::sleepMs(1);
            }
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
