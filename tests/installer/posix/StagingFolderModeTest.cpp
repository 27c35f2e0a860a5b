// The staging folder's permission bits, as a POSIX system keeps them.

#include "installer/PnPDriverFixture.h"

#include <sys/stat.h>
#include <unistd.h>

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

// No one else may remove or rename the staging folder: whoever could would
// swap it for a folder of their own between its check and the copies. A
// parent that others may write is refused unless it is sticky and belongs to
// root or this user; one that belongs to another user is refused as well (its
// owner may always write it). Each refusal installs nothing.
TEST_F(PnPDriverTest, AParentThatLetsOthersRenameTheStagingFolderIsRefused)
{
    constexpr uid_t Self = static_cast<uid_t>(-1);
    constexpr uid_t Other = 65534;
    const struct
    {
        const char* name;
        mode_t mode;
        uid_t owner;
        bool taken;
    } cases[] = {
        {"OwnersAlone", 0755, Self, true},          {"OthersMayWrite", 0777, Self, false},
        {"GroupMayWrite", 0775, Self, false},       {"OthersMayWriteSticky", 01777, Self, true},
        {"AnotherUsersFolder", 0755, Other, false}, {"AnotherUsersStickyFolder", 01777, Other, false},
    };
    const std::filesystem::path parent = driveC("ZYRSYSTEM");
    char16_t device = u'0';
    for (const auto& c : cases)
    {
        // Only root may give a folder to another user.
        if (c.owner != Self && ::geteuid() != 0)
        {
            continue;
        }
        SCOPED_TRACE(c.name);
        // A device of its own for each case, with no driver yet.
        const std::u16string id = std::u16string(u"PCI\\VEN_1234&DEV_000") + ++device;
        addDevice(id);
        std::filesystem::remove_all(parent);
        std::filesystem::create_directories(parent);
        ASSERT_EQ(::chmod(parent.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(parent.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        CWin2000PnPDriver driver(CStr(u"drv.inf"), true);
        driver.addHardwareId(CStr(id));
        EXPECT_EQ(driver.updateDriver(),
                  c.taken ? CWin2000PnPDriver::Updated : CWin2000PnPDriver::StagingRefused);
        EXPECT_EQ(std::filesystem::exists(parent / "pnpdrvs" / "drv.inf"), c.taken);
        EXPECT_EQ(host().deviceDriver(u"PCI\\" + id + u"\\1").empty(), !c.taken);
        ASSERT_EQ(::chown(parent.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
    }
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
