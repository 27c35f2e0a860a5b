// INF fixtures: files copied, deleted and renamed (deferred where a file is
// in use), destination folder rules, services and a legacy device.

#include "installer/CInf.h"
#include "InstallerFixture.h"
#include "installer/RegistryKey.h"
#include "installer/ServiceControl.h"

#include "platform/HostSystem.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"

#include <filesystem>
#include <vector>

using namespace InstallerTest;

namespace
{

constexpr const char* VersionSection = "[Version]\nSignature=\"$Windows NT$\"\n";

class CInfTest : public InstallerFixture
{
protected:
    // The INF in the package folder, with the package's files beside it.
    void package(const std::string& body)
    {
        // The INF goes to pkg/test.inf below the fixture folder, and infPath returns the relative,
        // backslash-separated name of this same file.
        write(folder() / "pkg" / "test.inf", body);
        // All three source files are written beside the INF on every call, whether or not the INF
        // lists them, so any file-list section can name them.
        for (const char* name : {"a.sys", "b.dll", "c.txt"})
        {
            // Each file holds "new " plus its own name, for example "new a.sys", so a test can
            // tell a copied file from an "old" one already at the target.
            write(folder() / "pkg" / name, std::string("new ") + name);
        }
    }

    CStr infPath() const { return CStr(u"pkg\\test.inf"); }

    // The operations the host runs at the next restart, as texts.
    std::vector<std::u16string> pendingOperations()
    {
        // An absent registry value gives an empty list rather than a failure.
        std::vector<std::u16string> texts;
        const auto value = host().value(localKey(u"System\\CurrentControlSet\\Control\\Session Manager"),
                                        u"PendingFileRenameOperations");
        if (!value)
        {
            return texts;
        }
        std::u16string current;
        // Units are read in pairs of bytes, and a trailing odd byte is ignored because at + 1 must
        // stay inside the data.
        for (std::size_t at = 0; at + 1 < value->data.size(); at += 2)
        {
            // The low byte comes first, so the bytes 0x41,0x00 give the unit 'A'.
            const auto unit = static_cast<char16_t>(value->data[at] | (value->data[at + 1] << 8));
            // Each zero unit closes one text. The closing zero of a multi-string therefore yields
            // a last empty text, and characters after the final zero are dropped: the bytes for
            // "a\0\0" give {"a", ""}.
            if (unit == 0)
            {
                texts.push_back(current);
                current.clear();
            }
            else
            {
                current += unit;
            }
        }
        return texts;
    }
};

TEST_F(CInfTest, ReadsTheVersionSectionAndSectionLists)
{
    package(std::string(VersionSection) +
            "Class=TestClass\nClassGUID={5A59A000-0000-4000-8000-0000000000AA}\n"
            "[Install]\nCopyFiles=Files\n[Install.Services]\nAddService=zsvc,2,Svc\n"
            "[Install.SoftwareSettings]\n[Svc]\nStartType=3\n");
    // Reading only needs the [Version] section. Nothing is installed, so no destination folders or
    // registry are involved.
    const CInf inf(infPath());
    ASSERT_TRUE(inf.isOpen());
    EXPECT_EQ(*inf.getClass(), CStr(u"TestClass"));
    // copySections names the install section that holds CopyFiles, not the file-list section
    // "Files" it points to.
    EXPECT_EQ(inf.copySections(), std::vector<CStr>{CStr(u"Install")});
    EXPECT_EQ(inf.serviceSections(), std::vector<CStr>{CStr(u"Install.Services")});
    CStr name;
    std::uint32_t start = 0;
    // A null section argument is accepted here, and the service of the INF's only AddService line
    // is returned with a result of 1.
    EXPECT_EQ(inf.getServiceName(nullptr, name, 260), 1);
    EXPECT_EQ(name, CStr(u"zsvc"));
    EXPECT_EQ(inf.getServiceStartType(nullptr, start), 1);
    EXPECT_EQ(start, 3u);
    // A size of 3 leaves room for two characters, as the expected "zs" shows. The name is cut
    // short and the call still returns 1.
    EXPECT_EQ(inf.getServiceName(nullptr, name, 3), 1);
    EXPECT_EQ(name, CStr(u"zs"));
    // A missing file leaves the object unopened instead of failing its construction.
    EXPECT_FALSE(CInf(CStr(u"pkg\\missing.inf")).isOpen());
}

TEST_F(CInfTest, FilesGoToTheirSectionsFolderOrTheDefault)
{
    package(std::string(VersionSection) +
            "[DestinationDirs]\nDefaultDestDir=11\nDriverFiles=12\nTextFiles=24,Docs\n"
            "[Install]\nCopyFiles=DriverFiles,LibFiles\nCopyFiles=TextFiles\n"
            "[DriverFiles]\na.sys\n[LibFiles]\nrenamed.dll,b.dll\n[TextFiles]\nc.txt\n");
    CInf inf(infPath());
    // reboot starts at -1 so the test can see that installSections writes 0 to it when nothing is
    // deferred.
    int reboot = -1;
    // DriverFiles maps to 12 (drivers), and LibFiles has no entry so it takes DefaultDestDir 11
    // (system32). TextFiles maps to 24 plus "Docs", which gives C:\Docs. Both CopyFiles lines are
    // processed.
    ASSERT_EQ(inf.installSections(CStr(u"Install"), &reboot, false), 1);
    EXPECT_EQ(reboot, 0);
    EXPECT_EQ(read(driveC("Windows/system32/drivers/a.sys")), "new a.sys");
    // "renamed.dll,b.dll" copies the source b.dll under the target name renamed.dll.
    EXPECT_EQ(read(driveC("Windows/system32/renamed.dll")), "new b.dll");
    EXPECT_EQ(read(driveC("Docs/c.txt")), "new c.txt");
}

TEST_F(CInfTest, OneDestinationServesEverySection)
{
    package(std::string(VersionSection) + "[DestinationDirs]\nSomething=10,Sub\n"
                                          "[Install]\nCopyFiles=DriverFiles\n[DriverFiles]\na.sys\n");
    CInf inf(infPath());
    // There is neither DefaultDestDir nor a DriverFiles entry, so the lone "Something" entry (10
    // plus Sub) is used, giving C:\Windows\Sub.
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 1);
    EXPECT_EQ(read(driveC("Windows/Sub/a.sys")), "new a.sys");
}

TEST_F(CInfTest, WithoutDestinationDirsTheSectionFailsBeforeItsRegistryEntries)
{
    package(std::string(VersionSection) +
            "[Install]\nCopyFiles=DriverFiles\nAddReg=Reg\n[DriverFiles]\na.sys\n"
            "[Reg]\nHKLM,Software\\Zpkg,Installed,0x10001,1\n");
    CInf inf(infPath());
    // The copy fails for lack of any destination, and the section stops before its AddReg line, so
    // the registry key below is never created.
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 0);
    EXPECT_FALSE(host().hasKey(localKey(u"Software\\Zpkg")));
}

TEST_F(CInfTest, RegistryEntriesAreApplied)
{
    package(std::string(VersionSection) + "[DestinationDirs]\nDefaultDestDir=11\n"
                                          "[Install]\nAddReg=Reg\n"
                                          "[Reg]\nHKLM,Software\\Zpkg,Installed,0x10001,1\n"
                                          "HKLM,Software\\Zpkg,Folder,0x20000,%12%\n");
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 1);
    RegistryKey key(CStr(u"Software\\Zpkg"));
    std::uint32_t installed = 0;
    // 0x10001 stores a value that reads back as the DWORD 1.
    EXPECT_EQ(key.readDword(CStr(u"Installed"), installed), 1);
    EXPECT_EQ(installed, 1u);
    const auto folder = host().value(localKey(u"Software\\Zpkg"), u"Folder");
    ASSERT_TRUE(folder);
    // The 0x20000 line keeps %12% unexpanded in the data and marks the value as an expandable
    // string.
    EXPECT_EQ(folder->type, Platform::RegistryType::ExpandString);
}

// Binary data: one hexadecimal byte per field, written with as many bytes as
// the line gives.
TEST_F(CInfTest, BinaryRegistryValuesKeepTheirBytes)
{
    package(std::string(VersionSection) + "[DestinationDirs]\nDefaultDestDir=11\n"
                                          "[Install]\nAddReg=Reg\n"
                                          "[Reg]\nHKLM,Software\\Zpkg,Blob,1,00,7f,FF,a\n"
                                          "HKLM,Software\\Zpkg,Empty,0x1\n"
                                          "HKLM,Software\\Zpkg,Untyped,0x20001,01,02\n"
                                          "[Bad]\nAddReg=BadReg\n"
                                          "[BadReg]\nHKLM,Software\\Zpkg,Bad,1,01,100\n");
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 1);
    const auto key = localKey(u"Software\\Zpkg");
    const auto blob = host().value(key, u"Blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->type, Platform::RegistryType::Binary);
    // The fields parse case-insensitively and single digits are allowed: "a" becomes 0x0A and "FF"
    // becomes 0xFF.
    EXPECT_EQ(blob->data, (std::vector<std::uint8_t>{0x00, 0x7F, 0xFF, 0x0A}));
    const auto empty = host().value(key, u"Empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->type, Platform::RegistryType::Binary);
    // A line with a binary type and no data fields still writes a value, with zero bytes.
    EXPECT_TRUE(empty->data.empty());
    const auto untyped = host().value(key, u"Untyped");
    ASSERT_TRUE(untyped);
    // The 0x20001 flags give an untyped value that still holds its listed bytes.
    EXPECT_EQ(untyped->type, Platform::RegistryType::None);
    EXPECT_EQ(untyped->data, (std::vector<std::uint8_t>{0x01, 0x02}));
    std::uint8_t buffer[8] = {};
    std::uint32_t size = sizeof(buffer);
    EXPECT_EQ(RegistryKey(CStr(u"Software\\Zpkg")).readBytes(CStr(u"Blob"), buffer, size), 1);
    // readBytes replaces the buffer's capacity of 8 with the 4 bytes actually stored.
    EXPECT_EQ(size, 4u);

    // A field that is no byte fails the line and writes nothing.
    EXPECT_EQ(inf.installSections(CStr(u"Bad"), nullptr, false), 0);
    // The Bad section sits in the same INF but runs only when asked for by name, and its value is
    // not created.
    EXPECT_FALSE(host().value(key, u"Bad"));
}

TEST_F(CInfTest, ANoOverwriteCopyLeavesAnExistingTarget)
{
    package(std::string(VersionSection) + "[DestinationDirs]\nDefaultDestDir=11\n"
                                          "[Install]\nCopyFiles=Files\n[Files]\na.sys,,,0x10\n");
    // The target already holds "old" before the install, so the 0x10 field must keep it.
    write(driveC("Windows/system32/a.sys"), "old");
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 1);
    EXPECT_EQ(read(driveC("Windows/system32/a.sys")), "old");
}

TEST_F(CInfTest, ATargetInUseIsReplacedAtTheNextRestart)
{
    package(std::string(VersionSection) + "[DestinationDirs]\nDefaultDestDir=12\n"
                                          "[Install]\nCopyFiles=Files\n[Files]\na.sys\n");
    write(driveC("Windows/system32/drivers/a.sys"), "old");
    // The file is marked busy, so the copy cannot replace it now and has to be deferred.
    host().setFileInUse("C:\\Windows\\system32\\drivers\\a.sys");
    CInf inf(infPath());
    int reboot = 0;
    EXPECT_EQ(inf.installSections(CStr(u"Install"), &reboot, false), 1);
    // Deferring the replacement sets the reboot output to 1 even though installSections still
    // returns success.
    EXPECT_EQ(reboot, 1);
    EXPECT_EQ(read(driveC("Windows/system32/drivers/a.sys")), "old");
    const std::vector<std::u16string> pending = pendingOperations();
    ASSERT_EQ(pending.size(), 3u); // source, target, the list's end
    EXPECT_EQ(pending[0].rfind(u"\\??\\", 0), 0u);
    EXPECT_NE(pending[0].find(u"\\pkg\\a"), std::u16string::npos);
    EXPECT_EQ(pending[1], u"!\\??\\C:\\Windows\\system32\\drivers\\a.sys");
}

TEST_F(CInfTest, DeletesAreDeferredWhenAskedAndMissingFilesCountAsDeleted)
{
    package(std::string(VersionSection) +
            "[DestinationDirs]\nDefaultDestDir=11\n"
            "[Install]\nDelFiles=Gone\n[Gone]\nold.dll,,,1\nabsent.dll\nnow.dll\n");
    // old.dll and now.dll exist while absent.dll never does, and the missing one must not fail the
    // section.
    write(driveC("Windows/system32/old.dll"), "x");
    write(driveC("Windows/system32/now.dll"), "x");
    CInf inf(infPath());
    int reboot = 0;
    EXPECT_EQ(inf.installSections(CStr(u"Install"), &reboot, false), 1);
    // Only the deferred old.dll raises the reboot flag. now.dll is deleted at once.
    EXPECT_EQ(reboot, 1);
    EXPECT_TRUE(std::filesystem::exists(driveC("Windows/system32/old.dll")));
    EXPECT_FALSE(std::filesystem::exists(driveC("Windows/system32/now.dll")));
    // A deferred delete is a source path followed by an empty target; the second empty text is the
    // list's end.
    EXPECT_EQ(pendingOperations(),
              (std::vector<std::u16string>{u"\\??\\C:\\Windows\\system32\\old.dll", u"", u""}));
}

TEST_F(CInfTest, RenamesNeedExactlyTwoFields)
{
    package(std::string(VersionSection) + "[DestinationDirs]\nDefaultDestDir=11\n"
                                          "[Good]\nRenFiles=Ren\n[Ren]\nnew.dll,old.dll\n"
                                          "[Bad]\nRenFiles=Ren3\n[Ren3]\nnew.dll,old.dll,extra\n");
    // old.dll exists before both calls. The Bad section runs first and fails, so the file is still
    // there for the Good section to rename.
    write(driveC("Windows/system32/old.dll"), "x");
    CInf inf(infPath());
    EXPECT_EQ(inf.installSections(CStr(u"Bad"), nullptr, false), 0);
    EXPECT_EQ(inf.installSections(CStr(u"Good"), nullptr, false), 1);
    // The new name is the first field and the existing file the second.
    EXPECT_TRUE(std::filesystem::exists(driveC("Windows/system32/new.dll")));
}

TEST_F(CInfTest, FailedCopiesAreListed)
{
    package(std::string(VersionSection) + "[DestinationDirs]\nDefaultDestDir=11\n"
                                          "[Install]\nCopyFiles=Files\n[Files]\nmissing.sys\n");
    CInf inf(infPath());
    // install with a null reboot pointer runs the whole INF and returns 0 once one copy fails.
    EXPECT_EQ(inf.install(nullptr), 0);
    // errorMessages is a static list, so it holds the one message recorded by this failed copy.
    ASSERT_EQ(CInf::errorMessages().size(), 1u);
    EXPECT_EQ(CInf::errorMessages().front().rfind(u"File Copy Error: ", 0), 0u);
    EXPECT_NE(CInf::errorMessages().front().find(u" --> C:\\Windows\\system32\\missing.sys"),
              std::u16string::npos);
}

TEST_F(CInfTest, PathsAreJoinedByOneBackslash)
{
    EXPECT_EQ(CInf::joinPath(CStr(u"C:\\x\\"), CStr(u"a.sys")), CStr(u"C:\\x\\a.sys"));
    EXPECT_EQ(CInf::joinPath(CStr(u"C:\\x"), CStr(u"\\a.sys")), CStr(u"C:\\x\\a.sys"));
    EXPECT_EQ(CInf::joinPath(CStr(u"C:\\x\\"), CStr(u"\\a.sys")), CStr(u"C:\\x\\a.sys"));
    EXPECT_EQ(CInf::joinPath(CStr(u"C:\\x"), CStr(u"a.sys")), CStr(u"C:\\x\\a.sys"));
    package(VersionSection);
    // An id with no folder gives an empty string instead of a failure. A fresh CInf is built for
    // each call, so the package has to exist first.
    EXPECT_EQ(CInf(infPath()).dirIdToPath(99), CStr());
    EXPECT_EQ(CInf(infPath()).dirIdToPath(12), CStr(u"C:\\Windows\\system32\\drivers"));
}

// The legacy device is a root device of the INF's class installed with the
// last class driver the INF lists.
TEST_F(CInfTest, AWholeInstallAddsTheServiceAndItsLegacyDevice)
{
    package(std::string(VersionSection) +
            "Class=TestClass\nClassGUID={5A59A000-0000-4000-8000-0000000000AA}\n"
            "[Manufacturer]\nMaker=Models\n[Models]\nFirst driver=Install,ZFIRST\nLast driver=Install,ZLAST\n"
            "[DestinationDirs]\nDefaultDestDir=12\n"
            "[Install]\nCopyFiles=Files\n[Files]\na.sys\n"
            "[Install.Services]\nAddService=zsvc,2,Svc\n"
            "[Svc]\nServiceType=1\nStartType=3\nServiceBinary=%12%\\a.sys\nDisplayName=\"Test driver\"\n"
            "[Install.SoftwareSettings]\nAddReg=Params\n[Params]\nHKR,,Level,0x10001,2\n");
    // The host must know the INF's setup class before a legacy device of that class can be made.
    host().addSetupClass(u"TestClass");
    CInf inf(infPath());
    int reboot = 0;
    ASSERT_EQ(inf.install(&reboot), 1);
    ServiceControl service(CStr(u"zsvc"));
    EXPECT_TRUE(service.isInstalled());
    // The service is installed but left stopped.
    EXPECT_EQ(host().serviceState(u"zsvc"), Platform::ServiceState::Stopped);
    // The device instance is named from the upper-cased service name, ROOT\LEGACY_<NAME>, with the
    // first instance number 0000.
    EXPECT_FALSE(host().deviceDriver(u"ROOT\\LEGACY_ZSVC\\0000").empty());
    EXPECT_EQ(host().deviceDriverDescription(u"ROOT\\LEGACY_ZSVC\\0000"), u"Last driver");
    EXPECT_TRUE(host().hasKey(localKey(u"System\\CurrentControlSet\\Enum\\ROOT\\LEGACY_ZSVC\\0000")));
    const auto level =
        host().value(localKey(u"System\\CurrentControlSet\\Services\\zsvc\\Device0"), u"Level");
    ASSERT_TRUE(level);
    // HKR in the SoftwareSettings AddReg resolves to the service's Device0 key, where Level is
    // stored as the DWORD 2.
    EXPECT_EQ(level->data, dword(2).data);
    // Installed again: the existing service is no failure.
    EXPECT_EQ(CInf(infPath()).install(nullptr), 1);

    // A class that does not match leaves the device in place and returns 0.
    EXPECT_EQ(service.removeLegacyDevice(CStr(u"OtherClass")), 0);
    EXPECT_EQ(service.removeLegacyDevice(CStr(u"TestClass")), 1);
    EXPECT_FALSE(service.hasLegacyInstance());
    // Once the device is gone, a second removal finds nothing and returns 0.
    EXPECT_EQ(service.removeLegacyDevice(CStr(u"TestClass")), 0);
}

// An INF that offers no class driver installs no legacy device: the device
// made for it is removed again, and the host is told.
TEST_F(CInfTest, ALegacyDeviceWithoutAClassDriverIsRemovedAgain)
{
    package(std::string(VersionSection) +
            "Class=TestClass\nClassGUID={5A59A000-0000-4000-8000-0000000000AA}\n"
            "[DestinationDirs]\nDefaultDestDir=12\n"
            "[Install]\nCopyFiles=Files\n[Files]\na.sys\n"
            "[Install.Services]\nAddService=zsvc,2,Svc\n[Svc]\nServiceType=1\nStartType=3\n"
            "ServiceBinary=%12%\\a.sys\n");
    host().addSetupClass(u"TestClass");
    // The whole install fails because the INF has no Manufacturer section to give a class driver.
    EXPECT_EQ(CInf(infPath()).install(nullptr), 0);
    // Exactly one message is recorded, and it carries the device name and the host's failure code.
    EXPECT_EQ(CInf::errorMessages(),
              std::vector<CStr>{CStr(u"Legacy Device Error: LEGACY_ZSVC (3758096899)")});
    // No present device of the test class may remain once the failed device has been taken away.
    for (const Platform::SetupDevice& device : host().presentDevices())
    {
        EXPECT_NE(device.className, u"TestClass");
    }
    EXPECT_FALSE(ServiceControl(CStr(u"zsvc")).hasLegacyInstance());
}

// The system generates each root device's instance number: a second device
// of the same name takes the next one.
TEST_F(CInfTest, RootDevicesOfOneNameTakeTheNextInstanceNumber)
{
    package(std::string(VersionSection) + "Class=TestClass\n[Manufacturer]\nMaker=Models,NTz\n"
                                          "[Models]\nUndecorated=Install\n[Models.NTz]\nDecorated=Install\n");
    host().addSetupClass(u"TestClass");
    const std::string inf = Platform::HostFiles::localPath("C:\\package\\pkg\\test.inf");
    bool reboot = true;
    // A result of 0 means success, and the reboot output is cleared to false.
    EXPECT_EQ(host().installRootDevice(u"TestClass", u"ZDEV", inf, reboot), 0u);
    EXPECT_FALSE(reboot);
    EXPECT_EQ(host().installRootDevice(u"TestClass", u"ZDEV", inf, reboot), 0u);
    // Both devices take the "Decorated" model from the NTz-decorated section rather than the
    // undecorated one.
    EXPECT_EQ(host().deviceDriverDescription(u"ROOT\\ZDEV\\0000"), u"Decorated");
    EXPECT_EQ(host().deviceDriverDescription(u"ROOT\\ZDEV\\0001"), u"Decorated");
    EXPECT_EQ(host().removeDevice(u"TestClass", u"ROOT\\ZDEV\\0000"), 0u);
    // After 0000 is removed, the next device takes 0000 again, so the lowest free number is
    // reused.
    EXPECT_EQ(host().installRootDevice(u"TestClass", u"ZDEV", inf, reboot), 0u);
    EXPECT_EQ(host().deviceDriverDescription(u"ROOT\\ZDEV\\0000"), u"Decorated");
}

TEST_F(CInfTest, AClassWithoutAServiceCannotNameItsLegacyDevice)
{
    package(std::string(VersionSection) +
            "Class=TestClass\nClassGUID={5A59A000-0000-4000-8000-0000000000AA}\n"
            "[DestinationDirs]\nDefaultDestDir=12\n");
    host().addSetupClass(u"TestClass");
    // Without an AddService line there is no service name to build LEGACY_<NAME> from, so the
    // install fails.
    EXPECT_EQ(CInf(infPath()).install(nullptr), 0);
}

// Start-menu shortcuts of the install section, on the simulated host's
// running system.
class StartMenuTest : public CInfTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first because package writes into the fixture folder it
        // prepares.
        CInfTest::SetUp();
        package(std::string(VersionSection) +
                "[DestinationDirs]\nDefaultDestDir=11\n"
                "[Install]\nCopyFiles=Files\nZyrStartMenuItems=Tool,NoGroup,Escape,Deep\n"
                "[Files]\na.sys\n"
                "[Tool]\nName=Sim Tool\nPath=%SystemRoot%\\system32\\tool.exe\n"
                "Args=-q\nWorkingDir=%SystemRoot%\nGroup=Sim Utilities\n"
                "[NoGroup]\nName=Loose\nPath=loose.exe\n"
                "[Escape]\nName=..\\..\\escaped\nPath=x.exe\nGroup=Sim Utilities\n"
                "[Deep]\nName=Deep\nPath=x.exe\nGroup=..\\Outside\n");
    }

    // The backend installed by runningMajorVersion is cleared so later tests do not inherit a
    // replaced host.
    void TearDown() override
    {
        Platform::HostSystem::installBackend(nullptr);
        CInfTest::TearDown();
    }

    // A fresh simulated machine with the given major version replaces the host backend. Calling it
    // again discards the earlier machine along with its files and settings.
    void runningMajorVersion(std::uint32_t major)
    {
        Platform::Sim::SystemModel model;
        model.operatingSystem->major = major;
        Platform::HostSystem::installBackend(std::make_shared<Platform::Sim::SimHostSystem>(
            std::make_shared<Platform::Sim::Machine>(), model));
    }

    // Every file below the drive's "ProgramData" folder, as paths below it.
    std::vector<std::string> programDataFiles() const
    {
        std::vector<std::string> files;
        std::error_code error;
        // The error_code form of the iterator makes a missing ProgramData folder yield an empty
        // list instead of throwing.
        const std::filesystem::path root = driveC("ProgramData");
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        {
            if (it->is_regular_file())
            {
                // generic_string gives forward slashes, so the expected paths read the same on
                // every platform.
                files.push_back(std::filesystem::relative(it->path(), root).generic_string());
            }
        }
        return files;
    }
};

TEST_F(StartMenuTest, ShortcutsOfTheGroupsOnTheOldestSystem)
{
    runningMajorVersion(4);
    CInf inf(infPath());
    // Of the four listed sections, NoGroup lacks a Group and Escape and Deep name paths outside
    // the Programs folder; none of them fails the install.
    ASSERT_EQ(inf.installSections(CStr(u"Install"), nullptr, false), 1);
    // Only the shortcut with a group and names that stay inside the folder.
    EXPECT_EQ(programDataFiles(), std::vector<std::string>{"Start Menu/Programs/Sim Utilities/Sim Tool.lnk"});
    // Path and WorkingDir come back with %SystemRoot% expanded to C:\Windows.
    const auto shortcut = Platform::Sim::SimSystemSetup::readShortcut(
        "C:\\ProgramData\\Start Menu\\Programs\\Sim Utilities\\Sim Tool.lnk");
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(*shortcut,
              (Platform::Shortcut{u"Sim Tool", u"C:\\Windows\\system32\\tool.exe", u"-q", u"C:\\Windows"}));
}

TEST_F(StartMenuTest, NoShortcutsOnOtherSystemsOrWithoutTheShell)
{
    runningMajorVersion(10);
    // On a newer major version the install still succeeds but creates no shortcuts.
    EXPECT_EQ(CInf(infPath()).installSections(CStr(u"Install"), nullptr, false), 1);
    EXPECT_TRUE(programDataFiles().empty());

    runningMajorVersion(4);
    // With the shell unavailable, even the oldest system gets no shortcuts, and the whole install
    // still returns 1.
    host().setShellAvailable(false);
    EXPECT_EQ(CInf(infPath()).install(nullptr), 1);
    EXPECT_TRUE(programDataFiles().empty());
}

} // namespace
