// The system helpers that ask the host: product suites, the health driver
// and child processes.

#include "installer/InstallerSystem.h"
#include "InstallerFixture.h"
#include "common/UtfConversion.h"
#include "installer/DeviceHandle.h"
#include "platform/DeviceIo.h"
#include "platform/HostSystem.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// Opens nothing; remembers the paths asked for.
class RecordingDeviceIo : public Platform::DeviceIoBackend
{
public:
    std::vector<std::string> opened;

    Platform::DeviceOpenResult open(const std::string& path, Platform::DeviceAccess) override
    {
        opened.push_back(path);
        return {Platform::InvalidDeviceHandle, 2};
    }
    Platform::IoControlResult ioControl(Platform::DeviceHandle, std::uint32_t, std::span<std::uint8_t>,
                                        std::span<std::uint8_t>) override
    {
        return {false, 0, 6};
    }
    void close(Platform::DeviceHandle) override {}
};

struct SuiteCase
{
    const char* name;
    std::function<void(Platform::OperatingSystemVersion&)> change;
    int suite;
    const char* healthDevice;
};

void PrintTo(const SuiteCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminalServicesTest : public InstallerFixture, public ::testing::WithParamInterface<SuiteCase>
{
protected:
    void TearDown() override
    {
        Platform::DeviceIo::installBackend(nullptr);
        Platform::HostSystem::installBackend(nullptr);
        InstallerFixture::TearDown();
    }
};

// The suite of the simulated host's running system (by default one with
// the terminal-services suites), and the health driver's device name that
// follows from it.
TEST_P(TerminalServicesTest, TheSuiteOfTheRunningSystem)
{
    Platform::Sim::SystemModel model;
    if (GetParam().change)
    {
        GetParam().change(*model.operatingSystem);
    }
    Platform::HostSystem::installBackend(
        std::make_shared<Platform::Sim::SimHostSystem>(std::make_shared<Platform::Sim::Machine>(), model));
    auto devices = std::make_shared<RecordingDeviceIo>();
    Platform::DeviceIo::installBackend(devices);
    EXPECT_EQ(isTerminalServicesSuite(), GetParam().suite);
    EXPECT_EQ(isHealthDriverPresent(), 0);
    EXPECT_EQ(devices->opened, std::vector<std::string>{GetParam().healthDevice});
}

INSTANTIATE_TEST_SUITE_P(
    Systems, TerminalServicesTest,
    ::testing::Values(SuiteCase{"TerminalServices", nullptr, 1, "\\\\.\\Global\\Zyrhlth"},
                      SuiteCase{"NoSuite", [](auto& s) { s.suiteMask = 0; }, 0, "\\\\.\\Zyrhlth"},
                      SuiteCase{"OnlySingleUser",
                                [](auto& s)
                                { s.suiteMask = Platform::ProductSuite::SingleUserTerminalServices; },
                                0, "\\\\.\\Zyrhlth"},
                      SuiteCase{"BelowVersion5", [](auto& s) { s.major = 4; }, 0, "\\\\.\\Zyrhlth"},
                      SuiteCase{"AnotherFamily", [](auto& s) { s.ntPlatform = false; }, 0, "\\\\.\\Zyrhlth"}),
    [](const auto& info) { return std::string(info.param.name); });

// A device whose driver takes one request buffer, as the simulated machine's
// do: it answers with the request's first bytes reversed, and remembers the
// request's size. With `twoBuffers` it takes the two buffers as they come and
// remembers their sizes.
class EchoDeviceIo : public Platform::DeviceIoBackend
{
public:
    bool twoBuffers = false;
    std::vector<std::size_t> sizes;

    Platform::DeviceOpenResult open(const std::string&, Platform::DeviceAccess) override { return {1, 0}; }
    Platform::IoControlResult ioControl(Platform::DeviceHandle, std::uint32_t, std::span<std::uint8_t> buffer,
                                        std::span<std::uint8_t>) override
    {
        sizes = {buffer.size()};
        std::reverse(buffer.begin(), buffer.begin() + 4);
        return {true, 4, 0};
    }
    Platform::IoControlResult bufferedControl(Platform::DeviceHandle handle, std::uint32_t code,
                                              std::span<const std::uint8_t> input,
                                              std::span<std::uint8_t> output) override
    {
        if (!twoBuffers)
        {
            return DeviceIoBackend::bufferedControl(handle, code, input, output);
        }
        sizes = {input.size(), output.size()};
        std::reverse_copy(input.begin(), input.begin() + 4, output.begin());
        return {true, 4, 0};
    }
    void close(Platform::DeviceHandle) override {}
};

// The input and the output of a control reach the driver as two buffers of
// their own sizes; a driver of one request buffer gets the input, as long as
// the larger of the two, and its reply is cut to the output's size.
TEST(DeviceHandleControl, InputAndOutputKeepTheirOwnSizes)
{
    auto devices = std::make_shared<EchoDeviceIo>();
    Platform::DeviceIo::installBackend(devices);
    DeviceHandle device(CStr(u"\\\\.\\EfEcho"));
    ASSERT_TRUE(device.isValid());
    const std::vector<std::uint8_t> input{1, 2, 3, 4, 5, 6, 7, 8};
    for (const bool twoBuffers : {true, false})
    {
        devices->twoBuffers = twoBuffers;
        struct Case
        {
            std::uint32_t outputSize;
            std::vector<std::size_t> sizes;
        };
        for (const Case& c :
             {Case{64, twoBuffers ? std::vector<std::size_t>{8, 64} : std::vector<std::size_t>{64}},
              Case{4, twoBuffers ? std::vector<std::size_t>{8, 4} : std::vector<std::size_t>{8}}})
        {
            std::vector<std::uint8_t> output(c.outputSize, 0xEE);
            std::uint32_t returned = 0;
            EXPECT_EQ(device.ioControl(7, output.data(), c.outputSize, input.data(), 8, returned), 1)
                << twoBuffers << " " << c.outputSize;
            EXPECT_EQ(devices->sizes, c.sizes) << twoBuffers << " " << c.outputSize;
            EXPECT_EQ(returned, 4u);
            EXPECT_EQ(std::vector<std::uint8_t>(output.begin(), output.begin() + 4),
                      (std::vector<std::uint8_t>{4, 3, 2, 1}));
            // Nothing of the input was put in the output beyond the reply.
            EXPECT_EQ(std::count(output.begin() + 4, output.end(), 0xEE), c.outputSize - 4);
        }
    }
    device.close();
    Platform::DeviceIo::installBackend(nullptr);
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

// Texts convert whole: an argument beyond the Basic Multilingual Plane (a
// surrogate pair) reaches the program; an unpaired surrogate in the program's
// path, an argument or the folder starts nothing. None of them throws.
TEST(RunProcess, TextsConvertWholeOrStartNothing)
{
    const std::u16string program =
        u"\"" + wide(std::filesystem::absolute(EF_EXIT_CODE_PROGRAM).string()) + u"\"";
    struct Case
    {
        const char* name;
        std::u16string line;
        std::u16string folder;
        int result;
        std::int32_t exitCode;
    };
    const Case cases[] = {
        {"PairBeyondThePlane", program + u" 3\U0001F600", u"", 1, 3},
        {"PairBeyondThePlaneQuoted", program + u" \"4 \U0001F600\"", u"", 1, 4},
        {"HighSurrogateInAnArgument", program + u" 3\xD800", u"", 0, 12345},
        {"LowSurrogateInAnArgument", program + u" 3\xDC00", u"", 0, 12345},
        {"UnpairedInTheProgram", u"\"/nonexistent/\xD800\" 3", u"", 0, 12345},
        {"UnpairedInTheFolder", program + u" 3", u"/\xD800", 0, 12345},
    };
    for (const Case& c : cases)
    {
        const CStr line(c.line);
        const CStr folder(c.folder);
        std::int32_t exitCode = 12345;
        EXPECT_EQ(runProcessAndWait(&line, &folder, &exitCode, 60000), c.result) << c.name;
        EXPECT_EQ(exitCode, c.exitCode) << c.name;
    }
}

// A name with an unpaired surrogate names no file and no volume: no answer
// throws.
TEST_F(InstallerSystemTest, NamesThatCannotBeConvertedNameNothing)
{
    write(driveC("z.sys"), "x");
    EXPECT_EQ(fileExists(CStr(u"C:\\z.sys")), 1);
    const CStr folder(u"C:\\");
    EXPECT_GT(getFreeDiskSpace(&folder), 0u);
    for (const char16_t* name : {u"C:\\z\xD800.sys", u"C:\\z\xDC00.sys", u"C:\\z.sys\xD800"})
    {
        EXPECT_EQ(fileExists(CStr(name)), 0);
        const CStr unnamed(name);
        EXPECT_EQ(getFreeDiskSpace(&unnamed), 0u);
    }
}

// Names with unpaired surrogates name no variable and stay as written; they
// never end the expansion with an exception.
TEST(ExpandEnvironment, ANameWithAnUnpairedSurrogateStaysAsWritten)
{
    const std::u16string high = u"%A\xD800%\\x";
    const std::u16string low = u"%\xDC00%";
    EXPECT_EQ(expandEnvironment(high), high);
    EXPECT_EQ(expandEnvironment(low), low);
}

} // namespace
