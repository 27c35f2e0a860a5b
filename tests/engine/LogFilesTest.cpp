// The component log and the setup log: where they are opened, the rotation
// of the component log, the banners and the command-line echo.

#include "EngineFixture.h"
#include "engine/EngineInstance.h"

using namespace EngineTest;

namespace
{

// Uses EngineFixture's start, startAs, file helpers and captured output; it adds nothing of its
// own.
class LogFilesTest : public EngineFixture
{
};

} // namespace

// A silent run opens both logs under the system drive's log folder and writes the start banner, a
// line of 80 equal signs and the command-line echo.
TEST_F(LogFilesTest, LogsGoToTheLogFolderOfTheSystemDrive)
{
    ASSERT_EQ(start({"-q"}), 0);
    EXPECT_EQ(engine().componentLogPath(), "C:\\zyrsystem\\log\\VERudere.log");
    EXPECT_EQ(engine().setupLogPath(), "C:\\zyrsystem\\log\\zyrsetup.log");
    const std::string log = readFile(logFolder() / "VERudere.log");
    EXPECT_NE(log.find(std::string(80, '=') + "\n"), std::string::npos);
    EXPECT_NE(log.find("Session started: "), std::string::npos);
    EXPECT_NE(log.find("Command line: setup -q\n"), std::string::npos);
    // Silent (query): the version line reaches the setup log only.
    EXPECT_EQ(m_standardOutput, "");
    const std::string setup = readTextFile(logFolder() / "zyrsetup.log");
    EXPECT_NE(setup.find("Flash Engine Version 3.35.14.0() - Build 14 - "), std::string::npos);
    EXPECT_NE(setup.find("Command line: setup -q\n"), std::string::npos);

    // Destroying the engine is what writes the end banner into the component log.
    m_engine.reset();
    EXPECT_NE(readFile(logFolder() / "VERudere.log").find("Session completed: "), std::string::npos);
}

TEST_F(LogFilesTest, SystemDriveVariableChoosesTheDrive)
{
    // The drive variable moves both logs to D:, and "-l" renames only the component log; no log
    // folder appears on C:.
    const TestSupport::ScopedVariable systemDrive("SYSTEMDRIVE", "D:");
    ASSERT_EQ(start({"-q", "-l", "own.log"}), 0);
    EXPECT_TRUE(std::filesystem::exists(logFolder('D') / "own.log"));
    EXPECT_TRUE(std::filesystem::exists(logFolder('D') / "zyrsetup.log"));
    EXPECT_FALSE(std::filesystem::exists(logFolder('C')));
}

TEST_F(LogFilesTest, NotSilentTheVersionLineReachesStandardOutput)
{
    writeFile("image.bin", "x");
    ASSERT_EQ(start({"-i", "image.bin", "-t", "DE", "-v", "1"}), 0);
    // Without -q the version line opens standard output, at position 0.
    EXPECT_EQ(m_standardOutput.rfind("Flash Engine Version 3.35.14.0() - Build 14 - ", 0), 0u);
}

TEST_F(LogFilesTest, LogsFallBackToTheProgramsFolderThenTheCurrentFolder)
{
    // A file where the log folder should be: no log opens there.
    writeFile(drive('C') / "zyrsystem", "not a folder");
    std::filesystem::create_directories(drive('E') / "pkg");
    // The program's own folder exists here, so both logs land beside the program.
    ASSERT_EQ(startAs("E:\\pkg\\setup.exe", {"-q"}), 0);
    EXPECT_EQ(engine().m_exeFolder, "E:\\pkg\\");
    EXPECT_EQ(engine().m_exeName, "setup");
    EXPECT_EQ(engine().componentLogPath(), "E:\\pkg\\VERudere.log");
    EXPECT_TRUE(std::filesystem::exists(drive('E') / "pkg" / "VERudere.log"));
    EXPECT_TRUE(std::filesystem::exists(drive('E') / "pkg" / "zyrsetup.log"));
}

TEST_F(LogFilesTest, LogsFallBackToTheCurrentFolder)
{
    writeFile(drive('C') / "zyrsystem", "not a folder");
    // The program's folder does not exist, so both logs open in the current folder and the
    // component log path is relative.
    ASSERT_EQ(startAs("F:\\missing\\setup.exe", {"-q"}), 0);
    EXPECT_EQ(engine().componentLogPath(), "VERudere.log");
    EXPECT_TRUE(std::filesystem::exists(m_folder / "VERudere.log"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "zyrsetup.log"));
}

TEST_F(LogFilesTest, ComponentLogAboveOneMebibyteIsStartedAfresh)
{
    // One byte over the limit triggers rotation: the old log replaces the existing .old file,
    // whose "older" content is lost.
    writeFile(logFolder() / "VERudere.log", std::string(OstrelComponent::MaxComponentLogSize + 1, 'a'));
    writeFile(logFolder() / "VERudere.log.old", "older");
    ASSERT_EQ(start({"-q"}), 0);
    EXPECT_EQ(std::filesystem::file_size(logFolder() / "VERudere.log.old"),
              OstrelComponent::MaxComponentLogSize + 1);
    const std::string log = readFile(logFolder() / "VERudere.log");
    // The fresh log holds only this session's lines, well under 4096 bytes.
    EXPECT_LT(log.size(), 4096u);
    EXPECT_NE(log.find("Session started: "), std::string::npos);
}

// A component log that is a link to another file is neither written
// through nor rotated: the other file keeps its name and content, and the
// log goes to the next place.
TEST_F(LogFilesTest, ComponentLogThatIsALinkIsLeftAlone)
{
    const std::filesystem::path other = m_folder / "other.txt";
    writeFile(other, std::string(OstrelComponent::MaxComponentLogSize + 1, 'o'));
    std::filesystem::create_directories(logFolder());
    // Windows makes links only for a user with the privilege to.
    std::error_code linkError;
    std::filesystem::create_symlink(other, logFolder() / "VERudere.log", linkError);
    if (linkError)
    {
        GTEST_SKIP() << "no symbolic link can be made here: " << linkError.message();
    }
    ASSERT_EQ(start({"-q"}), 0);
    EXPECT_EQ(readFile(other), std::string(OstrelComponent::MaxComponentLogSize + 1, 'o'));
    EXPECT_FALSE(std::filesystem::exists(logFolder() / "VERudere.log.old"));
    EXPECT_TRUE(std::filesystem::is_symlink(logFolder() / "VERudere.log"));
    EXPECT_EQ(engine().componentLogPath(), "VERudere.log");
}

TEST_F(LogFilesTest, ComponentLogOfExactlyOneMebibyteIsAppendedTo)
{
    // At exactly the limit there is no rotation; the next session's lines follow the old content.
    writeFile(logFolder() / "VERudere.log", std::string(OstrelComponent::MaxComponentLogSize, 'a'));
    ASSERT_EQ(start({"-q"}), 0);
    EXPECT_FALSE(std::filesystem::exists(logFolder() / "VERudere.log.old"));
    const std::string log = readFile(logFolder() / "VERudere.log");
    EXPECT_EQ(log.substr(0, OstrelComponent::MaxComponentLogSize),
              std::string(OstrelComponent::MaxComponentLogSize, 'a'));
    // Searching from the old content's end shows the new banner was appended after it.
    EXPECT_NE(log.find("Session started: ", OstrelComponent::MaxComponentLogSize), std::string::npos);
}

TEST_F(LogFilesTest, SetupLogIsAppendedTo)
{
    writeFile(logFolder() / "zyrsetup.log", "earlier component\n");
    ASSERT_EQ(start({"-q"}), 0);
    EXPECT_EQ(readTextFile(logFolder() / "zyrsetup.log").rfind("earlier component\n", 0), 0u);
}

TEST_F(LogFilesTest, CommandLineErrorWritesNoEndBanner)
{
    // "-c" makes start return 17, and no end banner is written when the engine goes.
    ASSERT_EQ(start({"-c"}), 17);
    m_engine.reset();
    EXPECT_EQ(console().find("Session completed"), std::string::npos);
}

namespace
{

struct ProgramCase
{
    const char* name;
    const char* program;
    const char* folder;
    const char* exeName;
};

// Names each parameter after its case name in test output.
void PrintTo(const ProgramCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProgramNameTest : public EngineFixture, public ::testing::WithParamInterface<ProgramCase>
{
};

} // namespace

TEST_P(ProgramNameTest, SplitsArgumentZero)
{
    // The split uses the last backslash or the drive colon; the name drops only the last
    // extension, so "setup.tar.exe" gives "setup.tar", and a forward slash does not split.
    startAs(GetParam().program, {"-q"});
    EXPECT_EQ(engine().m_exeFolder, GetParam().folder);
    EXPECT_EQ(engine().m_exeName, GetParam().exeName);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramNameTest,
    ::testing::Values(ProgramCase{"FolderAndName", "D:\\pkg\\setup.exe", "D:\\pkg\\", "setup"},
                      ProgramCase{"TwoDots", "setup.tar.exe", "", "setup.tar"},
                      ProgramCase{"DriveOnly", "D:setup", "D:", "setup"},
                      ProgramCase{"SlashIsNoSeparator", "/opt/pkg/setup", "", "/opt/pkg/setup"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFilesTest, CommandLineEcho)
{
    OstrelComponent& component = engine();
    const char* const onlyEmpty[] = {""};
    // A command line with nothing after argument zero, and one with no arguments at all, both echo
    // the "no user defined arguments found" line.
    component.logCommandLine(1, onlyEmpty);
    component.logCommandLine(0, onlyEmpty);
    const char* const two[] = {"prog", "-s"};
    testing::internal::CaptureStderr();
    // Argument zero is echoed with the rest: {"prog", "-s"} gives "prog -s".
    component.logCommandLine(2, two);
    // Before the logs are open the setup log is standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Command line: prog -s\n");
    const std::string text = console();
    const std::string none = "Command line: no user defined arguments found\n";
    const std::size_t first = text.find(none);
    ASSERT_NE(first, std::string::npos);
    // Searching past the first match proves that both earlier calls wrote the line.
    EXPECT_NE(text.find(none, first + 1), std::string::npos);
    EXPECT_NE(console().find("Command line: prog -s\n"), std::string::npos);
}

TEST_F(LogFilesTest, BaseComponentHasNoOutcome)
{
    OstrelComponent component;
    // The plain component's wrapUp answers 99.
    EXPECT_EQ(component.wrapUp(), 99);
}

TEST_F(LogFilesTest, EngineIsTheProcesssComponent)
{
    TavFlash* first = initEngineInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engineInstance(), first);
    EXPECT_EQ(OstrelComponent::currentInstance(), first);
    // A later engine takes the place of the one before and deletes it.
    TavFlash& second = engine();
    EXPECT_EQ(OstrelComponent::currentInstance(), &second);
    m_engine.reset();
    EXPECT_EQ(OstrelComponent::currentInstance(), nullptr);
    // Without any, a plain component is made on demand.
    OstrelComponent* plain = OstrelComponent::instance();
    EXPECT_EQ(OstrelComponent::currentInstance(), plain);
    delete plain;
    EXPECT_EQ(OstrelComponent::currentInstance(), nullptr);
}
