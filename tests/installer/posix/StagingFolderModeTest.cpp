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
    EXPECT_EQ(driver.stageInfFiles(CWin2000PnPDriver::stagingFolder()),
              CWin2000PnPDriver::StagingRefusedResult);
    EXPECT_FALSE(std::filesystem::exists(staging / "drv.inf"));
}

// An INF planted in a staging folder that others may write, or reached
// through a link, is never installed: the update ends at the refused
// staging.
TEST_F(PnPDriverTest, NoDriverIsInstalledFromARefusedStagingFolder)
{
    const std::filesystem::path staging = driveC("ZYRSYSTEM/pnpdrvs");
    const std::filesystem::path elsewhere = driveC("elsewhere");
    addDevice(u"PCI\\VEN_1234&DEV_0001");
    for (const bool link : {false, true})
    {
        std::filesystem::remove_all(driveC("ZYRSYSTEM"));
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(staging.parent_path());
        std::filesystem::create_directories(elsewhere);
        if (link)
        {
            ::chmod(elsewhere.c_str(), 0700);
            std::filesystem::create_directory_symlink(elsewhere, staging);
        }
        else
        {
            std::filesystem::create_directories(staging);
            ::chmod(staging.c_str(), 0777);
        }
        write(staging / "drv.inf", "[Version]\nSignature=\"$Windows NT$\"\n; planted\n");
        CWin2000PnPDriver driver(CStr(u"drv.inf"), true);
        driver.addHardwareId(CStr(u"PCI\\VEN_1234&DEV_0001"));
        EXPECT_EQ(driver.updateDriver(), CWin2000PnPDriver::StagingRefused) << (link ? "link" : "folder");
        EXPECT_EQ(host().deviceDriver(u"PCI\\PCI\\VEN_1234&DEV_0001\\1"), "") << (link ? "link" : "folder");
    }
}

} // namespace
