// Version records, the computer-model query and the present-device list.

#include "InstallerFixture.h"
#include "installer/CWin2000DeviceList.h"
#include "installer/FileVersionInfo.h"
#include "installer/WmiQuery.h"

#include "platform/HostSystem.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"

#include <memory>

using namespace InstallerTest;

namespace
{

// Builds a record with only the two file-version words set. Every other constructor argument is
// zero or an empty CStr, so comparisons depend on ms and ls alone.
FileVersionInfo fileVersion(std::uint32_t ms, std::uint32_t ls)
{
    return FileVersionInfo(0, 0, ms, ls, 0, 0, CStr(), 0, 0);
}

struct CompareCase
{
    const char* name;
    std::uint32_t otherLs;
    bool same;
    bool newer;
    bool older;
};

// Lets gtest print a case by its name instead of its raw bytes in failure messages.
void PrintTo(const CompareCase& c, std::ostream* out)
{
    *out << c.name;
}

class VersionCompareTest : public ::testing::TestWithParam<CompareCase>
{
};

// Each word splits into a high and a low 16-bit part, so ms 0x00010002 and ls 0x00030004 give the
// text 1.2.3.4.
TEST_P(VersionCompareTest, ComparesFileVersionsUnsigned)
{
    const FileVersionInfo mine = fileVersion(0x00010002, 0x00030004);
    const FileVersionInfo other = fileVersion(0x00010002, GetParam().otherLs);
    EXPECT_EQ(mine.getFileVersionText(), CStr(u"1.2.3.4"));
    EXPECT_EQ(mine.isSameVersion(other), GetParam().same);
    EXPECT_EQ(mine.isNewerThan(other), GetParam().newer);
    EXPECT_EQ(mine.isOlderThan(other), GetParam().older);
}

// The last case sets the top bit of the low word, and 0x80000000 must rank above 0x00030004. A
// signed comparison would read it as negative and call mine newer. Test names come from each
// case's name field.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCompareTest,
                         ::testing::Values(CompareCase{"AgainstLater", 0x00030005, false, false, true},
                                           CompareCase{"AgainstEarlier", 0x00030003, false, true, false},
                                           CompareCase{"AgainstSame", 0x00030004, true, false, false},
                                           CompareCase{"AgainstHighBitSet", 0x80000000, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A default-made record has no version and gives an empty text rather than a zero version.
TEST(FileVersionInfoEmpty, HasNoVersionText)
{
    const FileVersionInfo none;
    EXPECT_FALSE(none.hasVersion());
    EXPECT_EQ(none.getFileVersionText(), CStr());
}

class FileVersionInfoTest : public InstallerFixture
{
protected:
    // The simulated system holds two resources: zdrv.sys with readable strings, and zcut.sys,
    // whose company name stops inside a UTF-8 sequence. The same resource object is reused, so
    // zcut keeps zdrv's version words and internal name and differs only in that string. Only
    // zdrv.sys gets file content here; zcut.sys is written by the test that reads it.
    void SetUp() override
    {
        InstallerFixture::SetUp();
        Platform::Sim::SystemModel model;
        Platform::FileVersionResource resource;
        resource.fileVersionMs = 0x00020000;
        resource.fileVersionLs = 0x00070001;
        resource.productVersionMs = 0x00020000;
        resource.productVersionLs = 0;
        resource.strings["\\StringFileInfo\\040904B0\\CompanyName"] = "Test Maker";
        resource.strings["\\StringFileInfo\\040904B0\\InternalName"] = "zdrv";
        model.files["C:\\Windows\\system32\\drivers\\zdrv.sys"] = resource;
        // A company name that ends inside its first UTF-8 sequence.
        resource.strings["\\StringFileInfo\\040904B0\\CompanyName"] = "\xE2\x82";
        model.files["C:\\Windows\\system32\\drivers\\zcut.sys"] = resource;
        m_system = std::make_shared<Platform::Sim::SimHostSystem>(std::make_shared<Platform::Sim::Machine>(),
                                                                  std::move(model));
        // Host queries go to this simulation from here on. TearDown installs nullptr so no later
        // test sees this model.
        Platform::HostSystem::installBackend(m_system);
        // 1234 bytes, so the size read back comes from the file on disk and is easy to recognise.
        write(driveC("Windows/system32/drivers/zdrv.sys"), std::string(1234, 'x'));
    }

    void TearDown() override
    {
        Platform::HostSystem::installBackend(nullptr);
        InstallerFixture::TearDown();
    }

private:
    std::shared_ptr<Platform::Sim::SimHostSystem> m_system;
};

// 0x00020000 splits into 2 and 0, and 0x00070001 into 7 and 1, giving 2.0.7.1. The product words
// give 2.0.0.0.
TEST_F(FileVersionInfoTest, ReadsTheResourceSizeAndTimeOfAFile)
{
    const FileVersionInfo version(CStr(u"C:\\Windows\\system32\\drivers\\zdrv.sys"));
    EXPECT_TRUE(version.hasVersion());
    EXPECT_EQ(version.getFileVersionText(), CStr(u"2.0.7.1"));
    EXPECT_EQ(version.getProductVersionText(), CStr(u"2.0.0.0"));
    EXPECT_EQ(version.getCompanyName(), CStr(u"Test Maker"));
    EXPECT_EQ(version.getInternalName(), CStr(u"zdrv"));
    EXPECT_EQ(version.getFileSize(), 1234u);
    EXPECT_FALSE(version.getDateText().empty());
    EXPECT_FALSE(version.getTimeText().empty());
}

// A file on disk without a resource still reports its size, 5 for "plain", with version words of
// zero. A missing file has neither a version nor a text.
TEST_F(FileVersionInfoTest, AFileWithoutAResourceHasOnlyItsTime)
{
    write(driveC("plain.txt"), "plain");
    const FileVersionInfo plain(CStr(u"C:\\plain.txt"));
    EXPECT_EQ(plain.getFileSize(), 5u);
    EXPECT_EQ(plain.fileVersionMs(), 0u);
    const FileVersionInfo missing(CStr(u"C:\\missing.sys"));
    EXPECT_FALSE(missing.hasVersion());
    EXPECT_EQ(missing.getFileVersionText(), CStr());
}

// One unconvertible string drops the whole resource. The version words and the readable internal
// name come back empty too, while the size of 3 still comes from the file.
TEST_F(FileVersionInfoTest, AResourceStringThatCannotBeConvertedFailsTheResourceOfItsFile)
{
    write(driveC("Windows/system32/drivers/zcut.sys"), "cut");
    const FileVersionInfo cut(CStr(u"C:\\Windows\\system32\\drivers\\zcut.sys"));
    EXPECT_EQ(cut.getFileSize(), 3u);
    EXPECT_EQ(cut.fileVersionMs(), 0u);
    EXPECT_EQ(cut.fileVersionLs(), 0u);
    EXPECT_EQ(cut.getCompanyName(), CStr());
    EXPECT_EQ(cut.getInternalName(), CStr());
}

class ModelQueryTest : public InstallerFixture
{
};

// The stored model ends in spaces, a tab and CR LF. Matching ignores trailing whitespace and case,
// but inner spacing must agree and a prefix is no match. After the last, failed match the current
// entry's model reads empty.
TEST_F(ModelQueryTest, ModelsMatchWithoutTrailingBlanksAndCase)
{
    host().setComputerSystems({{u"Rack Server R7  \t\r\n", u"HOST1"}});
    WmiQuery query;
    ASSERT_TRUE(query.connected());
    EXPECT_EQ(query.readComputerSystem(), 1);
    EXPECT_EQ(query.matchModel(CStr(u"rack server r7")), 1);
    EXPECT_EQ(query.currentEntry().name, CStr(u"HOST1"));
    EXPECT_EQ(query.matchModel(CStr(u"Rack Server R7 ")), 1);
    EXPECT_EQ(query.matchModel(CStr(u"Rack  Server R7")), 0);
    EXPECT_EQ(query.matchModel(CStr(u"Rack Server")), 0);
    EXPECT_EQ(query.currentEntry().model, CStr());
}

TEST_F(ModelQueryTest, AnUnreachableQueryReadsNothing)
{
    // The false flag makes the connection fail. The query then reports ConnectError with its text,
    // reads no entries and matches nothing.
    host().setComputerSystems({{u"Rack Server R7", u"HOST1"}}, false);
    WmiQuery query;
    EXPECT_FALSE(query.connected());
    EXPECT_EQ(query.errorCode(), WmiQuery::ConnectError);
    EXPECT_EQ(query.errorText(), CStr(u"An error occurred initializing the COM environment."));
    EXPECT_EQ(query.readComputerSystem(), 0);
    EXPECT_EQ(query.matchModel(CStr(u"Rack Server R7")), 0);
}

class DeviceListTest : public InstallerFixture
{
protected:
    // Builds a multi-string of hardware ids: each id ends in a NUL, and one more NUL ends the
    // list.
    void addDevice(const std::u16string& instance, std::initializer_list<std::u16string> ids,
                   const std::u16string& className = u"SCSIAdapter")
    {
        Platform::SetupDevice device;
        device.instanceId = instance;
        device.className = className;
        for (const std::u16string& id : ids)
        {
            device.hardwareIds += id + u'\0';
        }
        device.hardwareIds += u'\0';
        host().addDevice(device);
    }
};

// With no device enumerated, index 0 is out of range and gives 0, and a search returns nothing.
TEST_F(DeviceListTest, NoPresentDeviceGivesNoIds)
{
    CWin2000DeviceList list;
    list.enumerate();
    EXPECT_EQ(list.count(), 0u);
    std::uint32_t size = 100;
    char16_t buffer[50] = {};
    EXPECT_EQ(list.getHardwareIds(0, buffer, &size), 0);
    EXPECT_TRUE(list.findDevice(CStr(u"PCI")).empty());
}

// The needed size is in bytes of char16_t. "PCI\VEN_1234&DEV_5678" has 21 characters and
// "PCI\VEN_1234" has 12; add a NUL after each and the final NUL, giving (21+1+12+1+1)*2 = 72. A
// null size pointer also gives 0.
TEST_F(DeviceListTest, ASmallBufferGetsTheSizeNeeded)
{
    addDevice(u"PCI\\X\\1", {u"PCI\\VEN_1234&DEV_5678", u"PCI\\VEN_1234"});
    CWin2000DeviceList list;
    list.enumerate();
    ASSERT_EQ(list.count(), 1u);
    char16_t buffer[8] = {};
    std::uint32_t size = 16;
    EXPECT_EQ(list.getHardwareIds(0, buffer, &size), 0);
    EXPECT_EQ(size, (21u + 1 + 12 + 1 + 1) * 2);
    EXPECT_EQ(list.getHardwareIds(0, buffer, nullptr), 0);
}

// Device A has several ids that start with the searched one, and only the one of exactly the
// searched length is taken. Device B matches by case-blind prefix and gives its single id. C does
// not match. D's 2100-character id overflows the search buffer, so D is left out despite its
// matching first id.
TEST_F(DeviceListTest, FindDeviceTakesOneIdPerDevicePreferringTheExactLength)
{
    addDevice(u"PCI\\A\\1",
              {u"PCI\\VEN_1234&DEV_5678&SUBSYS_9ABCDEF0&REV_01", u"PCI\\VEN_1234&DEV_5678&SUBSYS_9ABCDEF0",
               u"PCI\\VEN_1234&DEV_5678&REV_01", u"PCI\\VEN_1234&DEV_5678"});
    addDevice(u"PCI\\B\\1", {u"pci\\ven_1234&dev_5678&subsys_00000000"});
    addDevice(u"PCI\\C\\1", {u"PCI\\VEN_4321&DEV_0001"});
    // A device whose list needs more than the search's buffer is passed over.
    addDevice(u"PCI\\D\\1", {u"PCI\\VEN_1234&DEV_5678", std::u16string(2100, u'X')});
    CWin2000DeviceList list;
    list.enumerate();
    EXPECT_EQ(list.findDevice(CStr(u"pci\\ven_1234&dev_5678")),
              (std::vector<CStr>{CStr(u"PCI\\VEN_1234&DEV_5678"),
                                 CStr(u"PCI\\VEN_1234&DEV_5678&SUBSYS_00000000")}));
}

// The search reads each device's list into one buffer: only the bytes that
// device's list filled count, never what an earlier, longer list left there
// (a list the system stored without its terminators among them).
TEST_F(DeviceListTest, FindDeviceReadsOnlyTheBytesEachListFilled)
{
    // This list is longer than the next device's, so its bytes would linger in a shared buffer.
    addDevice(u"ROOT\\A\\1", {u"ROOT\\A_LIST_LONGER_THAN_THE_NEXT", u"PCI\\VEN_1234&DEV_5678"});
    // This list has no NUL terminators. getHardwareIds reports its 6 characters as 12 bytes, and
    // the search must see "ACPI\B" rather than leftovers of device A's list.
    Platform::SetupDevice unterminated;
    unterminated.instanceId = u"ACPI\\B\\1";
    unterminated.className = u"SCSIAdapter";
    unterminated.hardwareIds = u"ACPI\\B";
    host().addDevice(unterminated);
    CWin2000DeviceList list;
    list.enumerate();
    ASSERT_EQ(list.count(), 2u);
    char16_t buffer[64] = {};
    std::uint32_t size = sizeof(buffer);
    EXPECT_EQ(list.getHardwareIds(1, buffer, &size), 1);
    EXPECT_EQ(size, 6u * 2) << "the size copied";
    EXPECT_EQ(list.findDevice(CStr(u"PCI\\VEN_1234&DEV_5678")),
              (std::vector<CStr>{CStr(u"PCI\\VEN_1234&DEV_5678")}));
    EXPECT_EQ(list.findDevice(CStr(u"ACPI\\B")), (std::vector<CStr>{CStr(u"ACPI\\B")}));
}

// Opening a set by class name keeps only that class's device, with the name matched regardless of
// case ("usb" against "USB"). Destroying the sets empties the list.
TEST_F(DeviceListTest, ADeviceSetOfOneClassHoldsOnlyItsDevices)
{
    addDevice(u"PCI\\A\\1", {u"PCI\\VEN_1234&DEV_0001"}, u"SCSIAdapter");
    addDevice(u"USB\\B\\1", {u"USB\\VID_1234"}, u"USB");
    CWin2000DeviceList list;
    list.openDeviceSet(CStr(u"usb"));
    EXPECT_EQ(list.count(), 1u);
    list.destroyDeviceSets();
    EXPECT_EQ(list.count(), 0u);
}

} // namespace
