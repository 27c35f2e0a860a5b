// The system helpers that ask the host: product suites, the health driver
// and child processes.

#include "installer/InstallerSystem.h"
#include "InstallerFixture.h"
#include "common/UtfConversion.h"

#include <filesystem>
#include <string>

using namespace InstallerTest;

namespace
{

class InstallerSystemTest : public InstallerFixture
{
};

TEST_F(InstallerSystemTest, AProductSuiteIsOneOfTheListedNames)
{
    EXPECT_EQ(hasProductSuite("Terminal Server"), 0);
    Platform::RegistryValue suites{Platform::RegistryType::MultiString, {}};
    for (char16_t c : std::u16string(u"Enterprise\0Terminal Server\0\0", 28))
    {
        suites.data.push_back(static_cast<std::uint8_t>(c));
        suites.data.push_back(0);
    }
    host().putValue(localKey(u"System\\CurrentControlSet\\Control\\ProductOptions"), u"ProductSuite", suites);
    EXPECT_EQ(hasProductSuite("Terminal Server"), 1);
    EXPECT_EQ(hasProductSuite("Terminal"), 0);
}

TEST_F(InstallerSystemTest, NoHealthDriverOnThisMachine)
{
    EXPECT_EQ(isHealthDriverPresent(), 0);
    EXPECT_EQ(isTerminalServicesSuite(), 0);
}

// Command lines of a program built for the test that exits with the code it
// is given: its full path quoted or not, then the code.
std::string exitLine(bool quotedProgram, int code)
{
    const std::string program = std::filesystem::absolute(EF_EXIT_CODE_PROGRAM).string();
    return (quotedProgram ? "\"" + program + "\"" : program) + " " + std::to_string(code);
}

CStr wide(const std::string& text)
{
    return CStr(util::u8tou16(text, u'?'));
}

struct ProcessCase
{
    const char* name;
    std::string commandLine;
    std::uint32_t milliseconds;
    int result;
    std::int32_t exitCode;
};

void PrintTo(const ProcessCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunProcessTest : public ::testing::TestWithParam<ProcessCase>
{
};

TEST_P(RunProcessTest, StartsOnlyAQuotedFullPathToAProgram)
{
    const CStr line = wide(GetParam().commandLine);
    const CStr folder;
    std::int32_t exitCode = 12345;
    EXPECT_EQ(runProcessAndWait(&line, &folder, &exitCode, GetParam().milliseconds), GetParam().result);
    EXPECT_EQ(exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RunProcessTest,
    ::testing::Values(ProcessCase{"WaitedForItsExitCode", exitLine(true, 3), 60000, 1, 3},
                      ProcessCase{"NotWaitedFor", exitLine(true, 3), 0, 1, -1},
                      ProcessCase{"Unquoted", exitLine(false, 0), 60000, 0, 12345},
                      ProcessCase{"ArgumentsInsideTheQuotes", "\"" + exitLine(false, 0) + "\"", 60000, 0,
                                  12345},
                      ProcessCase{"RelativePath", "\"ef_exit_code\" 0", 60000, 0, 12345},
                      ProcessCase{"MissingProgram", "\"/nonexistent/program\"", 60000, 0, 12345}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunProcess, MissingArgumentsStartNothing)
{
    const CStr line = wide(exitLine(true, 0));
    std::int32_t exitCode = 0;
    EXPECT_EQ(runProcessAndWait(nullptr, &line, &exitCode, 0), 0);
    EXPECT_EQ(runProcessAndWait(&line, nullptr, &exitCode, 0), 0);
    EXPECT_EQ(runProcessAndWait(&line, &line, nullptr, 0), 0);
}

} // namespace
