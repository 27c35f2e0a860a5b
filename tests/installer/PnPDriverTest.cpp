// Driver packages staged and installed for present devices.

#include "PnPDriverFixture.h"
#include "common/UtfConversion.h"

using InstallerTest::PnPDriverTest;

namespace
{

// The expected list pairs each added name with its compressed form: the last character of the
// extension becomes an underscore ("driver.sys" gives "driver.sy_"), a shorter extension gains one
// ("a.in" gives "a.in_"), and a name without an extension gains "._" ("noext._"). The second
// "driver.sys" and the empty name add nothing to the list.
TEST_F(PnPDriverTest, StagedNamesCarryTheirCompressedNames)
{
    CWin2000PnPDriver driver(CStr(u"drv.inf"), true);
    driver.addStagedFile(CStr(u"driver.sys"));
    driver.addStagedFile(CStr(u"a.in"));
    driver.addStagedFile(CStr(u"noext"));
    driver.addStagedFile(CStr(u"driver.sys"));
    driver.addStagedFile(CStr());
    EXPECT_EQ(driver.stagedFiles(),
              (std::vector<CStr>{CStr(u"driver.sys"), CStr(u"driver.sy_"), CStr(u"a.in"), CStr(u"a.in_"),
                                 CStr(u"noext"), CStr(u"noext._")}));
}

TEST_F(PnPDriverTest, StagesTheInfItsCatalogueAndItsFilesInAPrivateFolder)
{
    // The expected list puts the INF's own names first, then the catalogue named by CatalogFile,
    // then the "@single.dll" entry of CopyFiles before drv.sys from the Drv.Files section. Each
    // name is followed by its compressed name. The staging folder lies under drive C of the
    // fixture's drives.
    CWin2000PnPDriver driver(CStr(u"drv.inf"), true);
    const CStr staging = CWin2000PnPDriver::stagingFolder();
    EXPECT_EQ(staging, CStr(u"C:\\ZYRSYSTEM\\pnpdrvs"));
    EXPECT_EQ(driver.stageInfFiles(staging), 1);
    EXPECT_EQ(
        driver.stagedFiles(),
        (std::vector<CStr>{CStr(u"drv.inf"), CStr(u"drv.in_"), CStr(u"drv.cat"), CStr(u"drv.ca_"),
                           CStr(u"single.dll"), CStr(u"single.dl_"), CStr(u"drv.sys"), CStr(u"drv.sy_")}));
    const std::filesystem::path folder = driveC("ZYRSYSTEM/pnpdrvs");
    for (const char* name : {"drv.inf", "drv.in_", "drv.cat", "drv.sys", "single.dl_"})
    {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    }

    // A file that is missing makes the staging fail; the others are staged.
    std::filesystem::remove(this->folder() / "drv.sy_");
    // A fresh driver object stages the same package after drv.sy_ is removed, and it answers 0
    // because one listed file is missing.
    CWin2000PnPDriver again(CStr(u"drv.inf"), true);
    EXPECT_EQ(again.stageInfFiles(staging), 0);
}

// A staged name that leads out of the staging folder (up, to a root or to a
// drive) refuses the whole staging: nothing is copied, there or elsewhere.
TEST_F(PnPDriverTest, StagedNamesStayInsideTheStagingFolder)
{
    // The file each name reaches from the current folder.
    write(driveC("escape.sys"), "planted");
    write(folder() / "escape.sys", "planted");
    // The names cover a parent step with either separator, a parent step hidden behind a
    // subfolder, a bare "..", a drive path with and without a backslash, and a path from the root
    // with either separator.
    for (const char16_t* name : {u"..\\escape.sys", u"../escape.sys", u"sub\\..\\..\\escape.sys", u"..",
                                 u"C:\\escape.sys", u"C:escape.sys", u"\\escape.sys", u"/escape.sys"})
    {
        // A new driver for each name, so no name staged on an earlier pass is still listed.
        CWin2000PnPDriver driver(CStr(u"drv.inf"), true);
        driver.addStagedFile(CStr(name));
        EXPECT_EQ(driver.stageInfFiles(CWin2000PnPDriver::stagingFolder()),
                  CWin2000PnPDriver::StagingRefusedResult)
            << util::u16tou8(name, '?');
        // Refusal copies nothing at all, even the INF and its files: the staging folder stays
        // empty, and nothing lands beside it under ZYRSYSTEM.
        EXPECT_TRUE(std::filesystem::is_empty(driveC("ZYRSYSTEM/pnpdrvs"))) << util::u16tou8(name, '?');
        EXPECT_FALSE(std::filesystem::exists(driveC("ZYRSYSTEM/escape.sys"))) << util::u16tou8(name, '?');
    }
}

TEST_F(PnPDriverTest, UpdatesEachListedIdOnceAndReportsTheReboot)
{
    // The fixture builds each instance id as "PCI\" plus the hardware id plus "\1"; this first
    // device is marked in use.
    addDevice(u"PCI\\VEN_1234&DEV_0001", true);
    addDevice(u"PCI\\VEN_1234&DEV_0002");
    CWin2000PnPDriver driver(CStr(u"drv.inf"), true);
    EXPECT_EQ(driver.updateDriver(), CWin2000PnPDriver::NoHardwareIds);
    driver.addHardwareId(CStr(u"PCI\\VEN_1234&DEV_0001"));
    // Adding the same id twice keeps one copy; addSupportedDevice supplies the second id, so the
    // count is 2.
    driver.addHardwareId(CStr(u"PCI\\VEN_1234&DEV_0001"));
    driver.addSupportedDevice(CStr(u"12340002"));
    EXPECT_EQ(driver.hardwareIds().size(), 2u);
    EXPECT_EQ(driver.updateDriver(), CWin2000PnPDriver::Updated);
    EXPECT_EQ(driver.rebootRequired(), 1);
    // The second device, which is not in use, now has the staged INF as its driver.
    EXPECT_EQ(host().deviceDriver(u"PCI\\PCI\\VEN_1234&DEV_0002\\1"), "C:\\ZYRSYSTEM\\pnpdrvs\\drv.inf");

    // An id that no present device has makes the whole update fail, although the earlier ids still
    // match.
    driver.addHardwareId(CStr(u"PCI\\VEN_9999&DEV_0001"));
    EXPECT_EQ(driver.updateDriver(), CWin2000PnPDriver::UpdateFailed);
}

} // namespace
