// Host paths onto this machine's files as a POSIX system names them (a path
// from "/" used unchanged, owner permission bits), the environment and the
// command line.

#include "platform/HostFiles.h"
#include "platform/Environment.h"
#include "platform/Process.h"
#include "support/TemporaryFolder.h"
#include "support/Variables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{

// Each test gets a new temporary folder as the root under which drive letters are mapped; the root
// is reset before that folder is removed.
class HostFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestSupport::makeTemporaryFolder("hostfiles-test").string();
        Platform::HostFiles::setDriveRoot(m_root);
    }
    void TearDown() override
    {
        Platform::HostFiles::resetDriveRoot();
        std::filesystem::remove_all(m_root);
    }

    std::string m_root;
};

} // namespace

TEST_F(HostFilesTest, MapsHostPaths)
{
    // A drive letter is upper-cased and becomes a folder under the root, and backslashes become
    // slashes, with a trailing one kept. "D:setup" lands directly in the D folder, and a bare "E:"
    // gives that folder with a slash. A path rooted without a drive goes under C. A relative path
    // only has its separators changed, a path from "/" and an empty string come back unchanged.
    const std::pair<const char*, std::string> cases[] = {
        {"C:\\zyrsystem\\log\\", m_root + "/C/zyrsystem/log/"},
        {"c:\\a.log", m_root + "/C/a.log"},
        {"D:setup", m_root + "/D/setup"},
        {"E:", m_root + "/E/"},
        {"\\pkg\\x.xml", m_root + "/C/pkg/x.xml"},
        {"pkg\\sub/x.xml", "pkg/sub/x.xml"},
        {"/tmp/plain", "/tmp/plain"},
        {"", ""},
    };
    for (const auto& [host, local] : cases)
    {
        EXPECT_EQ(Platform::HostFiles::localPath(host), local) << host;
    }
    // The drives exist as folders.
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/D"));
}

TEST_F(HostFilesTest, FilesAndFolders)
{
    // Creating a folder fails when it already exists and when its parent does not; parents are not
    // created.
    EXPECT_TRUE(Platform::HostFiles::createDirectory("C:\\dir"));
    EXPECT_FALSE(Platform::HostFiles::createDirectory("C:\\dir"));
    EXPECT_FALSE(Platform::HostFiles::createDirectory("C:\\missing\\dir"));
    // A raw descriptor comes back, -1 on failure, and the new file gets owner read and write
    // permission only, checked below under the perms::all mask.
    const int descriptor = Platform::HostFiles::openAppendDescriptor("C:\\dir\\a.log");
    ASSERT_NE(descriptor, -1);
    ASSERT_EQ(::write(descriptor, "abc", 3), 3);
    EXPECT_EQ(Platform::HostFiles::descriptorSize(descriptor), 3u);
    Platform::HostFiles::closeDescriptor(descriptor);
    EXPECT_EQ(std::filesystem::status(m_root + "/C/dir/a.log").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(Platform::HostFiles::renameFile("C:\\dir\\a.log", "C:\\dir\\b.log"));
    std::FILE* file = Platform::HostFiles::openFile("C:\\dir\\b.log", "rt");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Removing a file that is already gone reports failure, and so does opening it for reading.
    EXPECT_TRUE(Platform::HostFiles::removeFile("C:\\dir\\b.log"));
    EXPECT_FALSE(Platform::HostFiles::removeFile("C:\\dir\\b.log"));
    EXPECT_EQ(Platform::HostFiles::openReadDescriptor("C:\\dir\\b.log"), -1);
    // An invalid descriptor gives no size at all rather than zero.
    EXPECT_FALSE(Platform::HostFiles::descriptorSize(-1));
}

// A variable removed from the environment, an empty name and a name containing "=" all give no
// value.
TEST(EnvironmentTest, ReadsVariables)
{
    TestSupport::setVariable("EF_ENVIRONMENT_TEST", "value");
    EXPECT_EQ(Platform::Environment::variable("EF_ENVIRONMENT_TEST"), "value");
    TestSupport::setVariable("EF_ENVIRONMENT_TEST", std::nullopt);
    EXPECT_FALSE(Platform::Environment::variable("EF_ENVIRONMENT_TEST"));
    EXPECT_FALSE(Platform::Environment::variable(""));
    EXPECT_FALSE(Platform::Environment::variable("A=B"));
}

TEST(ProcessTest, CommandLine)
{
    // Before it is replaced, the command line is the running program's own, whose first argument
    // names the test binary; an empty argument set later is kept.
    const std::vector<std::string> own = Platform::Process::commandLine();
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own[0].find("test_platform"), std::string::npos);
    Platform::Process::setCommandLine({"setup.exe", "-s", ""});
    EXPECT_EQ(Platform::Process::commandLine(), (std::vector<std::string>{"setup.exe", "-s", ""}));
}
