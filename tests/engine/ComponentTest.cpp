// The component object and the exports over the engine's start outcomes:
// what the host sees after help, a command-line error, and without a
// component.

#include "EngineFixture.h"
#include "engine/TavFlash.h"
#include "installer/CComponent.h"
#include "installer/ZyrInterface.h"

#include "platform/Process.h"

#include <cstring>

using namespace EngineTest;

namespace
{

// Tests start a CComponent over a TavFlash engine made for each start, with a command line set on
// the process, then check what GetProperty, Install and the Zyr exports answer after help, after a
// command-line error and without a component. The fixture's start makes the engine, sets the
// command line, constructs the component and runs Initialize with standard output kept in
// m_standardOutput. TearDown wraps the component up before destroying it and clears the command
// line, so the next test starts with neither. StateRecord is the layout that property 5 writes: a
// state code and a UTF-16 text.
struct StateRecord
{
    // Starts at -1, which no test expects, so a state the call wrote is visible.
    std::int32_t state = -1;
    char16_t text[1024] = {};
};
// A size change on either side stops the build rather than letting GetProperty(5) write past or
// short of the record.
static_assert(sizeof(StateRecord) == Zyr::InstallStateRecordSize);

// A component whose engine starts with the given command line.
class ComponentTest : public EngineFixture
{
protected:
    // wrapUp runs only when a component was started. The component is destroyed and the command
    // line emptied before the base fixture restores the folder.
    void TearDown() override
    {
        if (m_component)
        {
            m_component->wrapUp();
        }
        m_component.reset();
        Platform::Process::setCommandLine({});
        EngineFixture::TearDown();
    }

    CComponent& start(const std::vector<std::string>& arguments)
    {
        new TavFlash(); // the process's component, deleted by the wrap-up
        Platform::Process::setCommandLine(arguments);
        m_component = std::make_unique<CComponent>();
        testing::internal::CaptureStdout();
        m_component->Initialize();
        m_standardOutput = testing::internal::GetCapturedStdout();
        return *m_component;
    }

    // Null until start is called; TearDown checks it before the wrap-up.
    std::unique_ptr<CComponent> m_component;
};

TEST_F(ComponentTest, AfterHelpNothingIsDiscoveredOrInstalled)
{
    CComponent& component = start({"setup", "-h"});
    EXPECT_EQ(component.initState(), CComponent::InitHelpOrCancelled);
    StateRecord record;
    // After help the record is filled, so GetProperty answers 1, with state 7 and an empty text.
    EXPECT_EQ(component.GetProperty(5, &record, sizeof(record), u"en"), 1);
    EXPECT_EQ(record.state, 7);
    EXPECT_EQ(std::u16string(record.text), u"");
    char16_t version[16] = {};
    EXPECT_EQ(component.GetProperty(3, version, 16, u"en"), 0);
    // Install answers 3 after help. m_discovered stays false, so the call ran no discovery.
    EXPECT_EQ(component.Install(0, nullptr, nullptr, 0, u"en"), 3);
    EXPECT_FALSE(component.engine()->m_discovered);
}

TEST_F(ComponentTest, AfterACommandLineErrorInstallFails)
{
    CComponent& component = start({"setup", "-q", "-f", "-t", "DE-24", "-v", "2.20"});
    EXPECT_EQ(component.initState(), CComponent::InitParameterError);
    StateRecord record;
    // A null language is accepted. rfind from position 0 matches only at the start, so the text
    // must begin with three blank lines and the parameter message.
    EXPECT_EQ(component.GetProperty(5, &record, sizeof(record), nullptr), 1);
    EXPECT_EQ(record.state, 7);
    EXPECT_EQ(
        std::u16string(record.text).rfind(u"\r\n\r\n\r\nInvalid or missing mandatory parameter: \r\n", 0),
        0u);
    // After a parameter error Install answers 0, unlike the 3 after help.
    EXPECT_EQ(component.Install(0, nullptr, nullptr, 0, u"en"), 0);
    EXPECT_FALSE(component.engine()->m_discovered);
    // The new version is served without the engine's discovery.
    char16_t version[16] = {};
    EXPECT_EQ(component.GetProperty(4, version, 16, u"en"), 1);
    EXPECT_EQ(std::u16string(version), u"2.20");
}

// An argument that ends inside its first UTF-8 sequence cannot be read: the
// start fails as it always has (the engine never starts), and standard error
// names the argument.
TEST_F(ComponentTest, AnArgumentThatCannotBeReadIsNamed)
{
    // shown is the escaped spelling that standard error must use for each argument.
    const struct
    {
        std::string argument;
        const char* shown;
    } cases[] = {{"\xC3", "\\xC3"}, {"\xE2\x82", "\\xE2\\x82"}, {"\xF0\x9F\x98", "\\xF0\\x9F\\x98"}};
    for (const auto& [argument, shown] : cases)
    {
        // Each pass needs its own engine because this component is never wrapped up; the pass
        // deletes the engine itself at the end.
        new TavFlash();
        Platform::Process::setCommandLine({"setup", "-q", "-v", argument});
        CComponent component;
        testing::internal::CaptureStderr();
        const int started = component.Initialize();
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(started, 0) << shown;
        // -q is on the command line, yet m_query stays false, so the failed start never applied
        // the options.
        EXPECT_FALSE(component.engine()->m_query) << shown;
        // Arguments count from 0 with the program: setup is 0, -q is 1, -v is 2 and the unreadable
        // one is 3.
        EXPECT_NE(error.find(std::string("Command-line argument 3 (\"") + shown +
                             "\") cannot be read: it ends inside a UTF-8 sequence\n"),
                  std::string::npos)
            << error;
        delete component.engine();
    }
}

TEST_F(ComponentTest, InstallStateNeedsAWholeRecord)
{
    CComponent& component = start({"setup", "-h"});
    unsigned char bytes[Zyr::InstallStateRecordSize];
    std::memset(bytes, 0xAB, sizeof(bytes));
    // The buffer is one byte short of a record. GetProperty answers 0 and writes neither the first
    // nor the last byte, which keep their 0xAB fill.
    EXPECT_EQ(component.GetProperty(5, bytes, Zyr::InstallStateRecordSize - 1, u"en"), 0);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[Zyr::InstallStateRecordSize - 1], 0xAB);
}

TEST_F(ComponentTest, WrapUpTwiceDeletesTheEngineOnce)
{
    CComponent& component = start({"setup", "-h"});
    component.wrapUp();
    EXPECT_EQ(component.engine(), nullptr);
    EXPECT_EQ(OstrelComponent::currentInstance(), nullptr);
    // The second wrap-up must not delete the engine again. After it, property 5 answers 0 but
    // still writes state 8.
    component.wrapUp();
    StateRecord record;
    EXPECT_EQ(component.GetProperty(5, &record, sizeof(record), u"en"), 0);
    EXPECT_EQ(record.state, 8);
}

// A flash run whose discovery failed installed nothing because it could
// not: Install fails.
TEST_F(ComponentTest, FlashRunWhoseDiscoveryFailedInstallFails)
{
    // The image file is never created in the fresh test folder, yet initialization still reaches
    // InitReady.
    CComponent& component = start({"setup", "-i", "missing.bin", "-t", "DE-24", "-v", "2.20"});
    ASSERT_EQ(component.initState(), CComponent::InitReady);
    testing::internal::CaptureStdout();
    EXPECT_EQ(component.Install(0, nullptr, nullptr, 0, u"en"), 0);
    // Captured only to keep the run's output off the console; the text is discarded.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(component.engine()->m_status, 8);
}

// Texts answer 0 when they do not fit the caller's buffer or there is
// none; flags when the buffer cannot hold 32 bits.
TEST_F(ComponentTest, PropertiesThatDoNotFitAnswerZero)
{
    CComponent& component = start({"setup", "-q", "-v", "2.20"});
    struct Case
    {
        const char* name;
        std::uint32_t id;
        bool buffer;
        std::uint32_t size;
        int result;
    };
    // "2.20" plus its terminator is five UTF-16 units, so size 5 fits and 4 is one short. Flag
    // properties need 4 bytes for 32 bits, so 3 fails.
    const Case cases[] = {
        {"VersionFits", 4, true, 5, 1},        {"VersionOneShort", 4, true, 4, 0},
        {"VersionSizeZero", 4, true, 0, 0},    {"VersionNoBuffer", 4, false, 16, 0},
        {"FlagFits", 6, true, 4, 1},           {"FlagInThreeBytes", 6, true, 3, 0},
        {"SilentUpdateInNone", 7, true, 0, 0}, {"DowngradeNoBuffer", 8, false, 4, 0},
    };
    for (const Case& c : cases)
    {
        char16_t buffer[8];
        // The '#' fill shows at buffer[0] if a rejected call wrote anything.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(component.GetProperty(c.id, c.buffer ? buffer : nullptr, c.size, u"en"), c.result)
            << c.name;
        if (c.result == 0)
        {
            EXPECT_EQ(buffer[0], u'#') << c.name;
        }
    }
}

// No CComponent exists here. The interface version is 100 when there is somewhere to write it and
// 0 without. Property, install and wrapUp answer 0, and the entry point answers 1 for process
// detach and thread attach.
TEST(ZyrInterface, AnswersWithoutAComponent)
{
    std::int32_t version = 0;
    EXPECT_EQ(Zyr::getInterfaceVersion(nullptr), 0);
    EXPECT_EQ(Zyr::getInterfaceVersion(&version), 1);
    EXPECT_EQ(version, 100);
    EXPECT_EQ(Zyr::getProperty(1, nullptr, 0, nullptr), 0);
    EXPECT_EQ(Zyr::install(0, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(Zyr::wrapUp(), 0);
    EXPECT_EQ(Zyr::entryPoint(nullptr, Zyr::ProcessDetach, nullptr), 1);
    EXPECT_EQ(Zyr::entryPoint(nullptr, Zyr::ThreadAttach, nullptr), 1);
}

} // namespace
