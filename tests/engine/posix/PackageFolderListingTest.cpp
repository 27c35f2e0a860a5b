// A package folder that cannot be listed: a POSIX process can be left
// without a descriptor to open it with.

#include "engine/EngineFixture.h"

#include "installer/CBaseComponent.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{

class PackageFolderListingTest : public EngineTest::EngineFixture
{
protected:
    CBaseComponent m_component;
};

// The folder is named on standard error, as an unreadable file is.
TEST_F(PackageFolderListingTest, UnlistablePackageFolderIsNamed)
{
    EngineTest::writeFile(m_folder / "zrpackage.xml", "<?xml version=\"1.0\"?>\n<zyr_package/>");
    testing::internal::CaptureStderr();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd = dup(STDIN_FILENO); fd >= 0; fd = dup(STDIN_FILENO))
    {
        taken.push_back(fd);
    }
    const int result = m_component.Initialize();
    for (const int fd : taken)
    {
        close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    const std::string error = testing::internal::GetCapturedStderr();
    // The component starts without a package file, and says so.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(
        error.rfind("Package folder " + std::filesystem::current_path().string() + " cannot be listed: ", 0),
        0u)
        << error;
    const std::string goesOn = "; the run goes on without a package description\n";
    EXPECT_TRUE(error.size() >= goesOn.size() &&
                error.compare(error.size() - goesOn.size(), goesOn.size(), goesOn) == 0)
        << error;
}

} // namespace
