// The staging folder's permission bits, as a POSIX system keeps them.

#include "installer/PnPDriverFixture.h"

#include <sys/stat.h>

using InstallerTest::PnPDriverTest;

namespace
{

// The staging folder is made for the owner alone.
TEST_F(PnPDriverTest, StagingFolderIsTheOwners)
{
    CWin2000PnPDriver driver(CStr(u"drv.inf"), true);
    ASSERT_EQ(driver.stageInfFiles(CWin2000PnPDriver::stagingFolder()), 1);
    struct stat status = {};
    ASSERT_EQ(::stat(driveC("ZYRSYSTEM/pnpdrvs").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(PnPDriverTest, AStagingFolderOthersMayWriteIsRefused)
{
    const std::filesystem::path staging = driveC("ZYRSYSTEM/pnpdrvs");
    std::filesystem::create_directories(staging);
    ::chmod(staging.c_str(), 0777);
    CWin2000PnPDriver driver(CStr(u"drv.inf"), true);
    EXPECT_EQ(driver.stageInfFiles(CWin2000PnPDriver::stagingFolder()), 0);
    EXPECT_FALSE(std::filesystem::exists(staging / "drv.inf"));
}

} // namespace
