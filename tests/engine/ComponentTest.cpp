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

struct StateRecord
{
    std::int32_t state = -1;
    char16_t text[1024] = {};
};
static_assert(sizeof(StateRecord) == Zyr::InstallStateRecordSize);

// A component whose engine starts with the given command line.
class ComponentTest : public EngineFixture
{
protected:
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

    std::unique_ptr<CComponent> m_component;
};

TEST_F(ComponentTest, AfterHelpNothingIsDiscoveredOrInstalled)
{
    CComponent& component = start({"setup", "-h"});
    EXPECT_EQ(component.initState(), CComponent::InitHelpOrCancelled);
    StateRecord record;
    EXPECT_EQ(component.GetProperty(5, &record, sizeof(record), u"en"), 1);
    EXPECT_EQ(record.state, 7);
    EXPECT_EQ(std::u16string(record.text), u"");
    char16_t version[16] = {};
    EXPECT_EQ(component.GetProperty(3, version, 16, u"en"), 0);
    EXPECT_EQ(component.Install(0, nullptr, nullptr, 0, u"en"), 3);
    EXPECT_FALSE(component.engine()->m_discovered);
}

TEST_F(ComponentTest, AfterACommandLineErrorInstallFails)
{
    CComponent& component = start({"setup", "-q", "-f", "-t", "DE-24", "-v", "2.20"});
    EXPECT_EQ(component.initState(), CComponent::InitParameterError);
    StateRecord record;
    EXPECT_EQ(component.GetProperty(5, &record, sizeof(record), nullptr), 1);
    EXPECT_EQ(record.state, 7);
    EXPECT_EQ(
        std::u16string(record.text).rfind(u"\r\n\r\n\r\nInvalid or missing mandatory parameter: \r\n", 0),
        0u);
    EXPECT_EQ(component.Install(0, nullptr, nullptr, 0, u"en"), 0);
    EXPECT_FALSE(component.engine()->m_discovered);
    // The new version is served without the engine's discovery.
    char16_t version[16] = {};
    EXPECT_EQ(component.GetProperty(4, version, 16, u"en"), 1);
    EXPECT_EQ(std::u16string(version), u"2.20");
}

TEST_F(ComponentTest, InstallStateNeedsAWholeRecord)
{
    CComponent& component = start({"setup", "-h"});
    unsigned char bytes[Zyr::InstallStateRecordSize];
    std::memset(bytes, 0xAB, sizeof(bytes));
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
    component.wrapUp();
    StateRecord record;
    EXPECT_EQ(component.GetProperty(5, &record, sizeof(record), u"en"), 0);
    EXPECT_EQ(record.state, 8);
}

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
