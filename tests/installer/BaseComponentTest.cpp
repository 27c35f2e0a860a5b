// The component base class's install state and base installation over the
// installer library on the simulated host, for a component that overrides
// neither.

#include "InstallerFixture.h"
#include "installer/CBaseComponent.h"
#include "installer/ServiceControl.h"

#include "common/UtfConversion.h"
#include "platform/HostSystem.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"

#include <cstring>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

using namespace InstallerTest;

namespace
{

// Tests the component base class against a simulated host. The fixture writes a package folder (a
// package version file, a legacy INF and its driver file), builds a simulated system model and
// installs it as the host-system backend, then prepares a TestComponent with the INF, the expected
// driver path and one supported device id. Parameterized suites map machine setups to
// install-state records, and running-system variations to platform-check results. Other tests
// cover whether a service drives the present devices, the base Install path for legacy and Plug
// and Play INFs, and the computer-model check against dependency.xml. The backend is reinstalled
// after each change to m_model, and TearDown removes it.
constexpr const char16_t* SupportedId = u"PCI\\VEN_1234&DEV_0001";
// Serves both as the key of the version resource in the model and as the expected file path, so
// the version the component reads and the file on the simulated drive are the same driver.
constexpr const char* DriverFile = "C:\\Windows\\system32\\drivers\\zdrv.sys";

// A component of the base class as an installer component uses it; only the
// version comparison can be replaced, to reach the state no comparison of
// the base class gives.
class TestComponent : public CBaseComponent
{
public:
    // Left empty, the base comparison runs, so every state case except UnknownComparison8
    // exercises the real comparison of installed and package versions.
    std::optional<int> comparison;

    int compareInstalledVersion() override
    {
        return comparison ? *comparison : CBaseComponent::compareInstalledVersion();
    }
};

// How much of service zsvc to create: none, a running service, or a running service whose registry
// key also holds DeleteFlag=1.
enum class Service
{
    None,
    Active,
    PendingDeletion,
};

// One machine setup and the record it must produce; installedMs of 0 means no driver file and no
// version resource are put in place at all.
struct StateCase
{
    const char* name;
    bool hardware;
    Service service;
    // Paired with installedMs = V2_10, an ls of 0 equals the package version 2.10 (SameVersion1)
    // and an ls of 1 makes the installed file newer (NewerInstalled3).
    std::uint32_t installedLs; // version 2.x.y.z of the driver file: least significant word
    std::uint32_t installedMs;
    std::optional<int> comparison;
    // Handed to setRequiredDiskSpace; 0xFFFFFFFF in NoDiskSpace7 is expected to give state 7 with
    // the disk-space text.
    std::uint32_t diskKiB;
    // Expected value of the int32 at the start of the record.
    std::int32_t state;
    // Expected NUL-terminated UTF-16 text that follows the state at byte 4.
    const char16_t* text;
};

// Found by argument-dependent lookup, so googletest prints only the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* out)
{
    *out << c.name;
}

class BaseComponentFixture : public InstallerFixture
{
protected:
    void SetUp() override
    {
        InstallerFixture::SetUp();
        // The package version 2.10 that the installed driver file's version is compared against.
        write(folder() / "zrpkg.xml",
              "<?xml version=\"1.0\"?><zyr_package><version value=\"2.10\"/></zyr_package>");
        // DefaultDestDir=12 and ServiceBinary=%12%\zdrv.sys send the file to
        // C:\Windows\system32\drivers, the same path as DriverFile; service zsvc is the one that
        // service() and the Enum key refer to.
        write(folder() / "drv.inf", "[Version]\nSignature=\"$Windows NT$\"\n"
                                    "[DestinationDirs]\nDefaultDestDir=12\n"
                                    "[Install]\nCopyFiles=Files\n[Files]\nzdrv.sys\n"
                                    "[Install.Services]\nAddService=zsvc,2,Svc\n"
                                    "[Svc]\nServiceType=1\nStartType=3\nServiceBinary=%12%\\zdrv.sys\n");
        // The source content "driver" is what the install tests read back; removing this file
        // makes the copy fail.
        write(folder() / "zdrv.sys", "driver");
    }

    void TearDown() override
    {
        // Drops the backend before the base teardown, so a host system built for this test's model
        // does not carry into the next test.
        Platform::HostSystem::installBackend(nullptr);
        InstallerFixture::TearDown();
    }

    // Puts the host system of the model in place (its version resources and
    // running system).
    void installHostSystem()
    {
        // A fresh Machine is paired with the current m_model on every call, so callers must invoke
        // this after changing the model.
        Platform::HostSystem::installBackend(std::make_shared<Platform::Sim::SimHostSystem>(
            std::make_shared<Platform::Sim::Machine>(), m_model));
    }

    void installedDriverVersion(std::uint32_t ms, std::uint32_t ls)
    {
        // VS_FIXEDFILEINFO-style split: ms carries the major and minor words (V2_10 is 2.10) and
        // ls carries the two lower words.
        Platform::FileVersionResource resource;
        resource.fileVersionMs = ms;
        resource.fileVersionLs = ls;
        // Must be in the model before installHostSystem, which builds the backend from m_model.
        m_model.files[DriverFile] = resource;
        installHostSystem();
        // The file itself must also exist on the simulated drive, not only its version resource.
        write(driveC("Windows/system32/drivers/zdrv.sys"), "installed");
    }

    // nullopt models a host that cannot report its system; checkPlatform and getOsKind are then
    // expected to give 0.
    void runningSystem(std::optional<Platform::OperatingSystemVersion> system)
    {
        m_model.operatingSystem = std::move(system);
        installHostSystem();
    }

    void presentDevice()
    {
        Platform::SetupDevice device;
        device.instanceId = u"PCI\\VEN_1234&DEV_0001\\1";
        // A multi-string: each id ends in a NUL and the list ends in one more. The more specific
        // SUBSYS id comes first, so SupportedId matches only as the second entry.
        device.hardwareIds =
            std::u16string(SupportedId) + u"&SUBSYS_00000000" + u'\0' + SupportedId + u'\0' + u'\0';
        host().addDevice(device);
    }

    void service(Service kind)
    {
        if (kind == Service::None)
        {
            return;
        }
        Platform::ServiceConfig config;
        config.name = u"zsvc";
        // Active and PendingDeletion both start from a running service; only the DeleteFlag below
        // tells them apart.
        host().addService(config, Platform::ServiceState::Running);
        if (kind == Service::PendingDeletion)
        {
            // The RemovalPending case expects this flag to yield state 7 with the removal-pending
            // text, even though the service still runs.
            host().putValue(localKey(u"System\\CurrentControlSet\\Services\\zsvc"), u"DeleteFlag", dword(1));
        }
    }

    void prepare(TestComponent& component, std::uint32_t infType)
    {
        // Initialize must succeed before the setters run; an ASSERT in a void helper returns only
        // from the helper, so the calling test goes on.
        ASSERT_EQ(component.Initialize(), 1);
        // The tests pass 1 with the legacy INF and 2 for Plug and Play drivers; some callers
        // replace the INF afterwards but keep this type.
        component.setInfFile(CStr(u"drv.inf"), infType);
        // '?' replaces any character that cannot be converted; DriverFile is plain ASCII, so no
        // character is replaced.
        component.setExpectedFilePath(CStr(util::u8tou16(DriverFile, u'?')));
        component.addSupportedDevice(CStr(SupportedId));
    }

    Platform::Sim::SystemModel m_model;
};

class InstallStateTest : public BaseComponentFixture, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(InstallStateTest, GivesTheStateOfTheMachine)
{
    const StateCase& c = GetParam();
    if (c.hardware)
    {
        presentDevice();
    }
    service(c.service);
    // A zero most significant word leaves the machine without an installed driver file (states 5
    // and 6).
    if (c.installedMs != 0)
    {
        installedDriverVersion(c.installedMs, c.installedLs);
    }
    TestComponent component;
    prepare(component, 1);
    // Set after prepare; only the comparison override reads it.
    component.comparison = c.comparison;
    component.setRequiredDiskSpace(c.diskKiB);

    // Filled with 0xEE rather than zeros, so the check only passes if the component writes both
    // the state and the text's terminating NUL.
    std::vector<std::uint8_t> record(CBaseComponent::InstallStateRecordSize, 0xEE);
    ASSERT_EQ(component.GetProperty(Zyr::PropertyInstallState, record.data(),
                                    static_cast<std::uint32_t>(record.size()), u"en"),
              1);
    std::int32_t state = 0;
    // memcpy reads the int32 without assuming the byte buffer is aligned for it.
    std::memcpy(&state, record.data(), sizeof(state));
    EXPECT_EQ(state, c.state);
    const std::u16string text(reinterpret_cast<const char16_t*>(record.data() + 4));
    EXPECT_EQ(text, c.text);
}

// Version 2.0, used only with a forced comparison of 5, so the override rather than the versions
// decides state 8.
constexpr std::uint32_t V2 = 0x00020000;
constexpr std::uint32_t V2_10 = 0x0002000A;

// The codes follow the names' suffixes: same version 1, older (2.9) 2, newer 3, driver without
// hardware 4, hardware without service 5, nothing 6, pending removal or too little disk space 7
// with a message, and an unrecognised comparison 8.
INSTANTIATE_TEST_SUITE_P(
    States, InstallStateTest,
    ::testing::Values(
        StateCase{"SameVersion1", true, Service::Active, 0, V2_10, std::nullopt, 0, 1, u""},
        StateCase{"OlderInstalled2", true, Service::Active, 0, 0x00020009, std::nullopt, 0, 2, u""},
        StateCase{"NewerInstalled3", true, Service::Active, 1, V2_10, std::nullopt, 0, 3, u""},
        StateCase{"NoHardwareDriverInstalled4", false, Service::Active, 0, V2_10, std::nullopt, 0, 4, u""},
        StateCase{"NotInstalled5", true, Service::None, 0, 0, std::nullopt, 0, 5, u""},
        StateCase{"NothingThere6", false, Service::None, 0, 0, std::nullopt, 0, 6, u""},
        StateCase{"RemovalPending7", true, Service::PendingDeletion, 0, V2_10, std::nullopt, 0, 7,
                  messageText(InstallMessage::RemovalPending, 0)},
        StateCase{"NoDiskSpace7", true, Service::Active, 0, V2_10, std::nullopt, 0xFFFFFFFF, 7,
                  messageText(InstallMessage::DiskSpace, 0)},
        StateCase{"UnknownComparison8", true, Service::Active, 0, V2, 5, 0, 8, u""}),
    [](const auto& info) { return std::string(info.param.name); });

class ServiceForHardwareTest : public BaseComponentFixture
{
protected:
    // Writes the service's Enum key as device enumeration would: the Count and the first device's
    // instance id under value "0".
    void enumerated(std::uint32_t count, const std::u16string& first)
    {
        const auto key = localKey(u"System\\CurrentControlSet\\Services\\zsvc\\Enum");
        host().putValue(key, u"Count", dword(count));
        Platform::RegistryValue text{Platform::RegistryType::String, {}};
        // Each ASCII character becomes a low byte and a zero byte, and the appended NUL ends the
        // REG_SZ, giving little-endian UTF-16.
        for (char16_t c : first + u'\0')
        {
            text.data.push_back(static_cast<std::uint8_t>(c));
            text.data.push_back(0);
        }
        host().putValue(key, u"0", text);
    }
};

// A service with no supported ids counts as driving them. With one present id, the service needs
// an Enum key whose device is that instance. Once a second supported id is present, a Count of 1
// no longer equals the number of present ids, so the result is 0.
TEST_F(ServiceForHardwareTest, CountsTheServicesDevicesAgainstThePresentIds)
{
    TestComponent component;
    EXPECT_EQ(component.isServiceForHardware(CStr(u"zsvc")), 1); // no supported ids
    presentDevice();
    prepare(component, 2);
    EXPECT_EQ(component.isServiceForHardware(CStr(u"zsvc")), 0); // no Enum key
    enumerated(1, u"Root\\LEGACY_ZSVC\\0000");
    EXPECT_EQ(component.isServiceForHardware(CStr(u"zsvc")), 0);
    enumerated(1, u"PCI\\VEN_1234&DEV_0001\\1");
    EXPECT_EQ(component.isServiceForHardware(CStr(u"zsvc")), 1);
    component.addSupportedDevice(CStr(u"PCI\\VEN_1234"));
    EXPECT_EQ(component.isServiceForHardware(CStr(u"zsvc")), 0); // two present ids, one device
}

// A Plug and Play driver of a setup class counts as installed when its
// service drives the present supported devices (from version 5 on).
TEST_F(ServiceForHardwareTest, APnpDriverIsInstalledWhenItsServiceDrivesTheDevices)
{
    // Class and ClassGUID make this a Plug and Play INF of a setup class, unlike drv.inf.
    write(folder() / "pnp.inf", "[Version]\nSignature=\"$Windows NT$\"\nClass=TestClass\n"
                                "ClassGUID={5A59A000-0000-4000-8000-0000000000AA}\n"
                                "[Install.Services]\nAddService=zsvc,2,Svc\n[Svc]\nServiceType=1\n");
    presentDevice();
    service(Service::Active);
    // Only a type-2 INF on version 10 without enumeration is not installed; below version 5, with
    // type 1, or with the device enumerated under zsvc, it counts as installed.
    for (const auto& [major, type, enumerated, installed] :
         {std::tuple{10u, 2, false, 0}, std::tuple{4u, 2, false, 1}, std::tuple{10u, 1, false, 1},
          std::tuple{10u, 2, true, 1}})
    {
        Platform::OperatingSystemVersion system = Platform::Sim::SystemModel::defaultOperatingSystem();
        system.major = major;
        runningSystem(system);
        if (enumerated)
        {
            // this-> is needed because the structured binding named enumerated hides the member
            // function inside the loop.
            this->enumerated(1, u"PCI\\VEN_1234&DEV_0001\\1");
        }
        TestComponent component;
        prepare(component, type);
        // Replaces the drv.inf that prepare set, keeping the same type.
        component.setInfFile(CStr(u"pnp.inf"), type);
        EXPECT_EQ(component.isDriverInstalled(), installed) << "version " << major << " type " << type;
    }
}

class BaseInstallTest : public BaseComponentFixture
{
protected:
    // Static because the callback is a plain function pointer with no context; SetUp clears it so
    // each test sees only its own messages.
    static inline std::vector<std::u16string> s_messages;
    static void callback(const char16_t* text) { s_messages.emplace_back(text); }
    void SetUp() override
    {
        BaseComponentFixture::SetUp();
        s_messages.clear();
    }
};

TEST_F(BaseInstallTest, ALegacyInfInstallsItsFilesAndService)
{
    TestComponent component;
    prepare(component, 1);
    char16_t text[256] = {};
    // Legacy installs report 1 on success, 2 when a restart is needed and 0 on failure, as the
    // following tests expect.
    EXPECT_EQ(component.Install(0, &BaseInstallTest::callback, text, 256, u"en"), 1);
    EXPECT_EQ(read(driveC("Windows/system32/drivers/zdrv.sys")), "driver");
    EXPECT_TRUE(ServiceControl(CStr(u"zsvc")).isInstalled());
    EXPECT_TRUE(s_messages.empty());
}

TEST_F(BaseInstallTest, AFileInUseMakesTheInstallAskForARestart)
{
    write(driveC("Windows/system32/drivers/zdrv.sys"), "old");
    // The existing target is locked, so the copy cannot replace it now and the install returns 2.
    host().setFileInUse(DriverFile);
    TestComponent component;
    prepare(component, 1);
    char16_t text[256] = {};
    EXPECT_EQ(component.Install(0, &BaseInstallTest::callback, text, 256, u"en"), 2);
}

TEST_F(BaseInstallTest, AFailedInfInstallHandsItsErrorsToTheHost)
{
    // Without its source file the INF's CopyFiles step fails.
    std::filesystem::remove(folder() / "zdrv.sys");
    TestComponent component;
    prepare(component, 1);
    char16_t text[256] = {};
    EXPECT_EQ(component.Install(0, &BaseInstallTest::callback, text, 256, u"en"), 0);
    ASSERT_EQ(s_messages.size(), 1u);
    // rfind with position 0 is a starts-with check on the single message handed to the callback.
    EXPECT_EQ(s_messages.front().rfind(u"File Copy Error: ", 0), 0u);
}

TEST_F(BaseInstallTest, APnpDriverIsUpdatedOnThePresentDevices)
{
    presentDevice();
    TestComponent component;
    prepare(component, 2);
    char16_t text[256] = {};
    EXPECT_EQ(component.Install(0, &BaseInstallTest::callback, text, 256, u"en"), 1);
    // The present device is bound to the copy of the INF staged under C:\ZYRSYSTEM\pnpdrvs, not to
    // the package folder.
    EXPECT_EQ(host().deviceDriver(u"PCI\\VEN_1234&DEV_0001\\1"), "C:\\ZYRSYSTEM\\pnpdrvs\\drv.inf");
}

// A staged name that cannot be used refuses the staging: a file list entry
// that leads outside the staging folder, or one (or the INF's own name) with
// an unpaired surrogate, which a UTF-16 INF may hold and no file name of the
// system can. Nothing is copied out there, no driver is installed from the
// folder, and the host is told; nothing is thrown.
TEST_F(BaseInstallTest, APnpDriverWithANameThatCannotBeUsedIsNotInstalled)
{
    struct Case
    {
        const char* name;
        std::u16string infName;
        std::string inf;
    };
    const std::string version = "[Version]\nSignature=\"$Windows NT$\"\n";
    const Case cases[] = {
        {"OutsideTheFolder", u"drv.inf",
         version + "[Install]\nCopyFiles=Files\n[Files]\n..\\..\\escape.sys\n"},
        {"UnpairedSurrogateInAFile", u"drv.inf",
         utf16(u"[Version]\nSignature=x\n[Install]\nCopyFiles=Files\n[Files]\nz\xD800.sys\n")},
        {"UnpairedSurrogateInTheSourceName", u"drv.inf",
         utf16(u"[Version]\nSignature=x\n[Install]\nCopyFiles=Files\n[Files]\nz.sys,z\xDC00.sys\n")},
        {"UnpairedSurrogateInTheCatalogue", u"drv.inf", utf16(u"[Version]\nCatalogFile=z\xD800\n")},
        {"UnpairedSurrogateInTheInfName", u"drv\xDC00.inf", version},
    };
    presentDevice();
    // The staging folder C:\ZYRSYSTEM\pnpdrvs joined with ..\..\escape.sys would be C:\escape.sys,
    // which the end of each case checks does not exist.
    write(folder() / ".." / ".." / "escape.sys", "planted");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared per case so each case must produce its own single InstallError message.
        s_messages.clear();
        write(folder() / "drv.inf", c.inf);
        TestComponent component;
        prepare(component, 2);
        component.setInfFile(CStr(c.infName), 2);
        char16_t text[256] = {};
        EXPECT_EQ(component.Install(0, &BaseInstallTest::callback, text, 256, u"en"), 0);
        // The error text is given both in the output buffer and through the callback.
        EXPECT_EQ(std::u16string(text), messageText(InstallMessage::InstallError, 0));
        EXPECT_EQ(s_messages, std::vector<std::u16string>{messageText(InstallMessage::InstallError, 0)});
        EXPECT_EQ(host().deviceDriver(u"PCI\\VEN_1234&DEV_0001\\1"), "");
        EXPECT_FALSE(std::filesystem::exists(driveC("escape.sys")));
    }
}

// A name outside the Basic Multilingual Plane (a surrogate pair) is staged
// like any other.
TEST_F(BaseInstallTest, APnpDriverFileNamedBeyondTheBasicPlaneIsStaged)
{
    presentDevice();
    // The CopyFiles=@ form names one file directly; U+1F600 is written as a surrogate pair in the
    // UTF-16 INF.
    write(folder() / "drv.inf", utf16(u"[Version]\nSignature=x\n[Install]\nCopyFiles=@z\U0001F600.sys\n"));
    write(folder() / "z\xF0\x9F\x98\x80.sys", "driver");
    TestComponent component;
    prepare(component, 2);
    char16_t text[256] = {};
    EXPECT_EQ(component.Install(0, &BaseInstallTest::callback, text, 256, u"en"), 1);
    // The staged copy keeps the name beyond the basic plane.
    EXPECT_EQ(read(driveC("ZYRSYSTEM/pnpdrvs/z\xF0\x9F\x98\x80.sys")), "driver");
}

TEST_F(BaseInstallTest, APnpDriverWithoutItsDeviceIsNotInstalled)
{
    TestComponent component;
    prepare(component, 2);
    char16_t text[256] = {};
    EXPECT_EQ(component.Install(0, &BaseInstallTest::callback, text, 256, u"en"), 0);
    // With no present supported device, a Plug and Play install fails before staging and reports
    // NoDevices in the buffer.
    EXPECT_EQ(std::u16string(text), messageText(InstallMessage::NoDevices, 0));
}

// The running system of the simulated host against the package's list of
// supported systems.
struct PlatformCase
{
    const char* name;
    std::vector<SupportedOs> supported;
    // May be null, and then the default system of the model runs unchanged.
    std::function<void(Platform::OperatingSystemVersion&)> change;
    int expected;
};

void PrintTo(const PlatformCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlatformCheckTest : public BaseComponentFixture, public ::testing::WithParamInterface<PlatformCase>
{
};

// The simulated host runs version 10.0 on x64 (a standard server edition:
// mask 0xFF05) unless the case changes it.
TEST_P(PlatformCheckTest, MatchesTheRunningSystem)
{
    Platform::OperatingSystemVersion system = Platform::Sim::SystemModel::defaultOperatingSystem();
    if (GetParam().change)
    {
        GetParam().change(system);
    }
    runningSystem(system);
    TestComponent component;
    for (const SupportedOs& os : GetParam().supported)
    {
        component.addSupportedOs(os);
    }
    EXPECT_EQ(component.checkPlatform(), GetParam().expected);
}

// -1 for major, minor or service pack accepts any value, as AnyVersionInCapitals shows; the
// default edition 0xFFFF is what every case without an edition uses.
SupportedOs os(const char16_t* platform, std::int32_t major, std::int32_t minor,
               std::int32_t servicePack = -1, std::uint16_t edition = 0xFFFF)
{
    return SupportedOs{CStr(platform), major, minor, servicePack, edition};
}

// Platform names match regardless of case; a running "Service Pack 2, v.1" meets a required 2 but
// not 3; a 32-bit process on a 64-bit system matches neither nt nor nt_x86-64.
INSTANTIATE_TEST_SUITE_P(
    Systems, PlatformCheckTest,
    ::testing::Values(
        PlatformCase{"NoListAcceptsAnySystem", {}, [](auto& s) { s.ntPlatform = false; }, 1},
        PlatformCase{"TheRunningSystemListed", {os(u"nt", 6, 1), os(u"nt_x86-64", 10, 0)}, nullptr, 1},
        PlatformCase{"AnyVersionInCapitals", {os(u"NT_X86-64", -1, -1)}, nullptr, 1},
        PlatformCase{
            "OnlyOtherSystems", {os(u"nt", 10, 0), os(u"nt_x86-64", 6, 3), os(u"nt64", 10, 0)}, nullptr, 0},
        PlatformCase{"AServicePackNotAboveTheSystems",
                     {os(u"nt_x86-64", 10, 0, 2)},
                     [](auto& s) { s.servicePack = "Service Pack 2, v.1"; },
                     1},
        PlatformCase{"AServicePackAboveTheSystems",
                     {os(u"nt_x86-64", 10, 0, 3)},
                     [](auto& s) { s.servicePack = "Service Pack 2, v.1"; },
                     0},
        PlatformCase{"TheEditionOfTheSystem",
                     {os(u"nt_x86-64", -1, -1, -1, 0x0405)},
                     [](auto& s) { s.productType = 8; },
                     1},
        PlatformCase{
            "AnotherEdition", {os(u"nt_x86-64", -1, -1, -1, 0x0102)}, [](auto& s) { s.productType = 8; }, 0},
        PlatformCase{"TheSecondServerRelease",
                     {os(u"nt_x86-64", -1, -1, -1, 0x0404)},
                     [](auto& s)
                     {
                         s.productType = 8;
                         s.secondServerRelease = true;
                     },
                     1},
        // Below version 6 the product type is not asked: the system's mask is
        // that of any edition (0xFF05), which a datacenter-only entry lacks.
        PlatformCase{"NoProductTypeBelowVersion6",
                     {os(u"nt_x86-64", -1, -1, -1, 0x0405)},
                     [](auto& s)
                     {
                         s.major = 5;
                         s.productType = 8;
                     },
                     0},
        PlatformCase{"ThirtyTwoBitOnSixtyFourIsNoListedPlatform",
                     {os(u"nt", -1, -1), os(u"nt_x86-64", -1, -1)},
                     [](auto& s) { s.processorArchitecture = Platform::ProcessorArchitecture::X86OnWin64; },
                     0},
        PlatformCase{
            "ASystemOfAnotherFamily", {os(u"nt_x86-64", -1, -1)}, [](auto& s) { s.ntPlatform = false; }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseComponentFixture, NoPlatformMatchesWhenTheSystemCannotTell)
{
    runningSystem(std::nullopt);
    TestComponent component;
    component.addSupportedOs(os(u"nt_x86-64", -1, -1));
    EXPECT_EQ(component.checkPlatform(), 0);
    EXPECT_EQ(component.getOsKind(), 0);
}

TEST_F(BaseComponentFixture, SixtyFourBitSystemsByTheirProcessor)
{
    struct Case
    {
        std::uint16_t architecture;
        bool nt;
        int kind;
    };
    // getOsKind is 1 on NT for x64, Ia64 and 32-bit on 64-bit, and 0 for x86 or a system outside
    // the NT family.
    for (const Case& c : {Case{Platform::ProcessorArchitecture::X64, true, 1},
                          Case{Platform::ProcessorArchitecture::Ia64, true, 1},
                          Case{Platform::ProcessorArchitecture::X86OnWin64, true, 1},
                          Case{Platform::ProcessorArchitecture::X86, true, 0},
                          Case{Platform::ProcessorArchitecture::X64, false, 0}})
    {
        Platform::OperatingSystemVersion system = Platform::Sim::SystemModel::defaultOperatingSystem();
        system.processorArchitecture = c.architecture;
        system.ntPlatform = c.nt;
        runningSystem(system);
        TestComponent component;
        EXPECT_EQ(component.getOsKind(), c.kind) << c.architecture << " nt " << c.nt;
    }
}

// A package for other systems stops the install state at once; one for the
// running system lets it go on to the machine's state.
TEST_F(BaseComponentFixture, AnUnsupportedSystemCannotProceed)
{
    runningSystem(Platform::Sim::SystemModel::defaultOperatingSystem());
    presentDevice();
    // An entry for another system gives 7 with the OsNotSupported text; the running nt_x86-64 10.0
    // goes on to 5, since the device is present but no service or driver file exists.
    for (const auto& [listed, state] : {std::pair{os(u"nt", 6, 1), 7}, std::pair{os(u"nt_x86-64", 10, 0), 5}})
    {
        TestComponent component;
        prepare(component, 1);
        component.addSupportedOs(listed);
        std::vector<std::uint8_t> record(CBaseComponent::InstallStateRecordSize, 0);
        ASSERT_EQ(component.GetInstallState(record.data(), static_cast<std::uint32_t>(record.size()), u"en"),
                  1);
        std::int32_t got = 0;
        std::memcpy(&got, record.data(), sizeof(got));
        EXPECT_EQ(got, state);
        const std::u16string text(reinterpret_cast<const char16_t*>(record.data() + 4));
        EXPECT_EQ(text, state == 7 ? messageText(InstallMessage::OsNotSupported, 0) : u"");
    }
}

// The computer's model against the models of "dependency.xml".
struct DependencyCase
{
    const char* name;
    const char* platforms; // the platform elements; null: no dependency file
    // Each model becomes one computer-system record with the name SIMHOST.
    std::vector<const char16_t*> computers;
    // Whether the management query answers; when it does not, a listed model cannot be confirmed
    // and the check gives 0.
    bool reachable;
    int expected;
};

void PrintTo(const DependencyCase& c, std::ostream* out)
{
    *out << c.name;
}

class DependencyTest : public BaseComponentFixture, public ::testing::WithParamInterface<DependencyCase>
{
};

TEST_P(DependencyTest, TheComputersModelIsOneOfTheDependentPlatforms)
{
    const DependencyCase& c = GetParam();
    if (c.platforms != nullptr)
    {
        write(folder() / "dependency.xml",
              std::string("<?xml version=\"1.0\"?><componentdependencies><dependent_hardware><platforms>") +
                  c.platforms + "</platforms></dependent_hardware></componentdependencies>");
    }
    std::vector<Platform::ComputerSystemRecord> records;
    for (const char16_t* model : c.computers)
    {
        records.push_back({model, u"SIMHOST"});
    }
    host().setComputerSystems(records, c.reachable);
    TestComponent component;
    char16_t text[4096] = {};
    // A model matches when it equals a listed one, ignoring case and trailing whitespace; a model
    // that only contains or differs inside the listed one does not. No dependency file means no
    // restriction, while an empty platform list rejects every model.
    EXPECT_EQ(component.checkDependencies(text, 4096, u"en"), c.expected);
    // No case writes text, not even the ones expected to fail.
    EXPECT_EQ(text[0], u'\0');
}

INSTANTIATE_TEST_SUITE_P(
    Models, DependencyTest,
    ::testing::Values(
        DependencyCase{"NoDependencyFile", nullptr, {}, false, 1},
        DependencyCase{"SameModelOtherCaseAndTrailingBlanks",
                       "<platform model=\"sim server 200\"/>",
                       {u"SIM Server 200 \t\r\n"},
                       true,
                       1},
        DependencyCase{"ALaterPlatform",
                       "<platform model=\"SIM Server 100\"/><platform model=\"SIM Server 200\"/>",
                       {u"SIM Server 200"},
                       true,
                       1},
        DependencyCase{"AModelThatOnlyContainsTheListedOne",
                       "<platform model=\"SIM Server 20\"/>",
                       {u"SIM Server 200"},
                       true,
                       0},
        DependencyCase{
            "AModelThatDiffersInside", "<platform model=\"SIM Server 210\"/>", {u"SIM Server 200"}, true, 0},
        DependencyCase{
            "NoManagementQuery", "<platform model=\"SIM Server 200\"/>", {u"SIM Server 200"}, false, 0},
        DependencyCase{"NoPlatformListed", "", {u"SIM Server 200"}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
