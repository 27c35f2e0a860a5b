// A file put in the place of another, as every system the seam serves does
// it: the C runtime of Windows refuses to rename onto a name that exists.

#include "platform/HostFiles.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class ReplaceLocalFileTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = TestSupport::makeTemporaryFolder("replace-test"); }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path m_folder;
};

TEST_F(ReplaceLocalFileTest, TakesTheNameWhetherOrNotAFileHasIt)
{
    const std::filesystem::path target = m_folder / "state.json";
    const std::filesystem::path first = m_folder / "first.tmp";
    writeText(first, "first");
    ASSERT_TRUE(Platform::HostFiles::replaceLocalFile(first, target));
    EXPECT_EQ(readText(target), "first");
    EXPECT_FALSE(std::filesystem::exists(first));

    // The second time the name is taken.
    const std::filesystem::path second = m_folder / "second.tmp";
    writeText(second, "second");
    ASSERT_TRUE(Platform::HostFiles::replaceLocalFile(second, target));
    EXPECT_EQ(readText(target), "second");
    EXPECT_FALSE(std::filesystem::exists(second));
}

// What cannot be moved leaves the file that has the name as it was.
TEST_F(ReplaceLocalFileTest, FailureLeavesTheTargetAlone)
{
    const std::filesystem::path target = m_folder / "state.json";
    writeText(target, "kept");
    EXPECT_FALSE(Platform::HostFiles::replaceLocalFile(m_folder / "missing.tmp", target));
    EXPECT_EQ(readText(target), "kept");

    // A folder has the name: no file replaces it.
    const std::filesystem::path folder = m_folder / "folder";
    std::filesystem::create_directory(folder);
    const std::filesystem::path source = m_folder / "source.tmp";
    writeText(source, "new");
    EXPECT_FALSE(Platform::HostFiles::replaceLocalFile(source, folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(readText(source), "new");
}

} // namespace
