// The installer's system setup through the Windows calls: registry keys and
// values, a refused delete, services, device setup, files held open, the
// management query, shell shortcuts; and the privilege, file times and language the other
// Windows backends take from the system.

#include "platform/windows/backend/WindowsSystemSetup.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/SystemError.h"
#include "platform/UserLanguage.h"
#include "platform/windows/WideText.h"
#include "platform/windows/backend/WindowsHostSystem.h"
#include "platform/windows/backend/WindowsPrivilege.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include <cfgmgr32.h>
#include <objbase.h>
#include <sddl.h>
#include <setupapi.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace
{

using Platform::RegistryKeyName;
using Platform::RegistryRoot;
using Platform::RegistryValue;
using Platform::Windows::WindowsSystemSetup;
namespace Type = Platform::RegistryType;
namespace Error = Platform::SystemError;

// Copies each wchar_t into a char16_t; both are 16-bit units on Windows, so the text is unchanged.
std::u16string units(const std::wstring& text)
{
    return std::u16string(text.begin(), text.end());
}

// The reverse of units, used to hand test text to the wide Windows calls.
std::wstring wide(const std::u16string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The little-endian bytes of the text, two per unit, in the form the registry stores string data;
// u"A" gives 0x41, 0x00.
std::vector<std::uint8_t> bytesOf(const std::u16string& text)
{
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text)
    {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

// A key of its own below the user's software key, removed with what it
// holds when the test ends.
class WindowsRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name carries the process id so runs side by side use different keys; a key left by
        // an earlier run with the same id is removed first.
        m_path = u"Software\\EfSystemSetupTest-" + units(std::to_wstring(::GetCurrentProcessId()));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, wide(m_path).c_str());
    }
    void TearDown() override
    {
        // A key a test left read-only is opened up again first.
        if (m_setup.openKey(key(u"Protected"), Platform::RegistryAccess::Read) == Error::Success)
        {
            // With all rights back, the tree delete below is not refused at this key.
            setAccessList(key(u"Protected"), L"KA");
        }
        ::RegDeleteTreeW(HKEY_CURRENT_USER, wide(m_path).c_str());
    }

    // An empty argument names the test's own key; any other argument is appended after a
    // backslash, so key(u"Alpha\\Inner") names a key two levels down.
    RegistryKeyName key(const std::u16string& below = {}) const
    {
        return {RegistryRoot::CurrentUser, {}, below.empty() ? m_path : m_path + u"\\" + below};
    }

    // Gives the user's own account the rights (an access-list text: "KR"
    // read, "KA" all) on the key, and no one else any; as the key's owner
    // the test may always change the list again.
    static void setAccessList(const RegistryKeyName& name, const std::wstring& rights)
    {
        HANDLE token = nullptr;
        ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
        // 256 bytes is all the room given; if the record needs more, GetTokenInformation fails and
        // the assertion below stops the helper.
        std::vector<BYTE> user(256);
        DWORD needed = 0;
        const BOOL read =
            ::GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &needed);
        ::CloseHandle(token);
        ASSERT_TRUE(read);
        LPWSTR sid = nullptr;
        ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid));
        // D: starts the access list, P keeps inherited entries out, and the single A entry grants
        // the given rights to the user's id alone.
        const std::wstring list = L"D:P(A;;" + rights + L";;;" + std::wstring(sid) + L")";
        ::LocalFree(sid);
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(list.c_str(), SDDL_REVISION_1,
                                                                           &descriptor, nullptr));
        HKEY key = nullptr;
        // Only WRITE_DAC is asked for, the one right needed to replace the list.
        const LSTATUS opened =
            ::RegOpenKeyExW(HKEY_CURRENT_USER, wide(name.path).c_str(), 0, WRITE_DAC, &key);
        // When the open failed, set carries the open's error, so the one assertion below reports
        // either failure.
        const LSTATUS set = opened == ERROR_SUCCESS
                                ? ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor)
                                : opened;
        ::LocalFree(descriptor);
        // The key is closed only if it was opened; the descriptor has already been freed, so a
        // failed assertion leaks neither.
        if (key != nullptr)
        {
            ::RegCloseKey(key);
        }
        ASSERT_EQ(set, ERROR_SUCCESS);
    }

    // A new key below the test's own that the user may only read.
    RegistryKeyName readOnlyKey(const std::u16string& name)
    {
        const RegistryKeyName made = key(name);
        // EXPECT rather than ASSERT, because gtest's ASSERT only works in functions that return
        // void.
        EXPECT_EQ(m_setup.createKey(made, false), Error::Success);
        setAccessList(made, L"KR");
        return made;
    }

    WindowsSystemSetup m_setup;
    std::u16string m_path;
};

} // namespace

TEST_F(WindowsRegistryTest, ValuesKeepTheirTypesAndByteCounts)
{
    // The key is not made yet, since SetUp removed any leftover, so opening it gives FileNotFound.
    ASSERT_EQ(m_setup.openKey(key(), Platform::RegistryAccess::Read), Error::FileNotFound);
    ASSERT_EQ(m_setup.createKey(key(), false), Error::Success);
    ASSERT_EQ(m_setup.openKey(key(), Platform::RegistryAccess::All), Error::Success);

    struct Case
    {
        const char16_t* name;
        RegistryValue value;
    };
    const std::vector<std::uint8_t> large(1000, 0x5A);
    // Each case is written and then read back, and type and bytes must match exactly, so string
    // data carries its terminating zero.
    const Case cases[] = {
        {u"Text", {Type::String, bytesOf(std::u16string(u"drivers\\ef.sys") + u'\0')}},
        {u"Expand", {Type::ExpandString, bytesOf(std::u16string(u"%SystemRoot%\\ef") + u'\0')}},
        {u"List", {Type::MultiString, bytesOf(std::u16string(u"one\0two\0\0", 9))}},
        {u"Number", {Type::Dword, {0x78, 0x56, 0x34, 0x12}}},
        {u"Odd", {Type::Binary, {1, 2, 3}}},
        {u"Empty", {Type::Binary, {}}},
        // Larger than the first read's room.
        {u"Large", {Type::Binary, large}},
        {u"", {Type::String, bytesOf(std::u16string(u"default") + u'\0')}},
    };
    for (const Case& c : cases)
    {
        // The case names are ASCII, so narrowing each unit gives a readable trace.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        ASSERT_EQ(m_setup.setValue(key(), c.name, c.value), Error::Success);
        RegistryValue read;
        ASSERT_EQ(m_setup.queryValue(key(), c.name, read), Error::Success);
        EXPECT_EQ(read.type, c.value.type);
        EXPECT_EQ(read.data, c.value.data);
    }
    // The system's own count of the list: its wide length with both zeros.
    DWORD size = 0;
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, wide(m_path).c_str(), L"List", RRF_RT_REG_MULTI_SZ, nullptr,
                             nullptr, &size),
              ERROR_SUCCESS);
    // 9 units of 2 bytes each make 18.
    EXPECT_EQ(size, 9u * 2u);

    EXPECT_EQ(m_setup.deleteValue(key(), u"Number"), Error::Success);
    RegistryValue gone;
    // A deleted value reads as FileNotFound, deleting it again gives the same code, and so does
    // reading from a key that does not exist.
    EXPECT_EQ(m_setup.queryValue(key(), u"Number", gone), Error::FileNotFound);
    EXPECT_EQ(m_setup.deleteValue(key(), u"Number"), Error::FileNotFound);
    EXPECT_EQ(m_setup.queryValue(key(u"Missing"), u"Text", gone), Error::FileNotFound);
}

TEST_F(WindowsRegistryTest, SubkeysAreListedAndAKeyWithSubkeysStays)
{
    ASSERT_EQ(m_setup.createKey(key(u"Beta"), false), Error::Success);
    // Makes Alpha on the way to Inner, after Beta, so creation order differs from name order.
    ASSERT_EQ(m_setup.createKey(key(u"Alpha\\Inner"), false), Error::Success);
    // Separators at the ends of a path name the same key.
    EXPECT_EQ(m_setup.openKey({RegistryRoot::CurrentUser, {}, u"\\" + m_path + u"\\Beta\\"},
                              Platform::RegistryAccess::Read),
              Error::Success);

    std::vector<std::u16string> names;
    std::u16string name;
    std::uint32_t result = 0;
    // Indexes count up from 0 until the call stops returning Success; the stop must be
    // NoMoreItems, not some other error.
    for (std::uint32_t index = 0; (result = m_setup.enumerateSubkey(key(), index, name)) == Error::Success;
         ++index)
    {
        names.push_back(name);
    }
    EXPECT_EQ(result, Error::NoMoreItems);
    // Only direct subkeys are listed, so Inner is absent, and they come in name order.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Beta"}));

    // A key that still has a subkey is refused as AccessDenied and stays; it can be deleted once
    // Inner is gone.
    EXPECT_EQ(m_setup.deleteKey(key(u"Alpha")), Error::AccessDenied);
    EXPECT_EQ(m_setup.openKey(key(u"Alpha"), Platform::RegistryAccess::Read), Error::Success);
    EXPECT_EQ(m_setup.deleteKey(key(u"Alpha\\Inner")), Error::Success);
    EXPECT_EQ(m_setup.deleteKey(key(u"Alpha")), Error::Success);
    EXPECT_EQ(m_setup.openKey(key(u"Alpha"), Platform::RegistryAccess::Read), Error::FileNotFound);
    EXPECT_EQ(m_setup.deleteKey(key(u"Alpha")), Error::FileNotFound);

    // A root is neither made nor deleted.
    EXPECT_EQ(m_setup.createKey({RegistryRoot::CurrentUser, {}, u"\\"}, false), Error::AccessDenied);
    // An empty path names the root itself.
    EXPECT_EQ(m_setup.deleteKey({RegistryRoot::CurrentUser, {}, u""}), Error::AccessDenied);
}

TEST_F(WindowsRegistryTest, AKeyThatOnlyLetsTheUserReadRefusesChanges)
{
    // Created writable, then narrowed to read-only.
    const RegistryKeyName guarded = readOnlyKey(u"Protected");
    EXPECT_EQ(m_setup.openKey(guarded, Platform::RegistryAccess::Read), Error::Success);
    // Write and All both need rights the list does not grant.
    EXPECT_EQ(m_setup.openKey(guarded, Platform::RegistryAccess::Write), Error::AccessDenied);
    EXPECT_EQ(m_setup.openKey(guarded, Platform::RegistryAccess::All), Error::AccessDenied);
    EXPECT_EQ(m_setup.setValue(guarded, u"Value", {Type::Dword, {1, 0, 0, 0}}), Error::AccessDenied);
    EXPECT_EQ(m_setup.deleteValue(guarded, u"Value"), Error::AccessDenied);
    // Even creating a key that already exists is refused here.
    EXPECT_EQ(m_setup.createKey(guarded, false), Error::AccessDenied);
    // Reading stays allowed: nothing widened or narrowed the list.
    RegistryValue value;
    EXPECT_EQ(m_setup.queryValue(guarded, u"Value", value), Error::FileNotFound);
    // Full rights are given back before TearDown runs.
    setAccessList(guarded, L"KA");
}

TEST_F(WindowsRegistryTest, AKeyThatOnlyLetsTheUserReadRefusesItsDelete)
{
    const RegistryKeyName guarded = readOnlyKey(u"Protected");
    const std::uint32_t deleted = m_setup.deleteKey(guarded);
    if (deleted == Error::Success)
    {
        GTEST_SKIP() << "this system deletes a key whose access list does not allow it";
    }
    EXPECT_EQ(deleted, Error::AccessDenied);
    EXPECT_EQ(m_setup.openKey(guarded, Platform::RegistryAccess::Read), Error::Success);
    setAccessList(guarded, L"KA");
    // With full rights back, the same delete succeeds.
    EXPECT_EQ(m_setup.deleteKey(guarded), Error::Success);
}

TEST(WindowsServices, CreatedQueriedRefusedAndDeleted)
{
    WindowsSystemSetup setup;
    if (setup.openServiceManager({}) != Error::Success)
    {
        GTEST_SKIP() << "no service control manager";
    }
    Platform::ServiceConfig config;
    config.name = u"EfSetupTest" + units(std::to_wstring(::GetCurrentProcessId()));
    config.displayName = u"Test service of the system setup";
    // The quotes keep the path as one piece; the program does not exist, so the service can be
    // made but never started.
    config.executablePath = u"\"C:\\no-such-folder\\no-such-service.exe\"";
    config.serviceType = SERVICE_WIN32_OWN_PROCESS;
    config.startType = SERVICE_DEMAND_START;
    ASSERT_EQ(setup.createService({}, config), Error::Success);
    // A second create under the same name is refused with ServiceExists.
    EXPECT_EQ(setup.createService({}, config), Error::ServiceExists);

    std::uint32_t state = 0;
    EXPECT_EQ(setup.queryServiceState({}, config.name, state), Error::Success);
    EXPECT_EQ(state, Platform::ServiceState::Stopped);
    state = 0;
    // Stopping a service that never ran gives the manager's not-active error, passed on as a
    // Windows error code.
    EXPECT_EQ(setup.controlService({}, config.name, Platform::ServiceControlCode::Stop, state),
              static_cast<std::uint32_t>(ERROR_SERVICE_NOT_ACTIVE));
    // A control this system never sends is refused before the manager.
    EXPECT_EQ(setup.controlService({}, config.name, 99, state),
              static_cast<std::uint32_t>(ERROR_INVALID_SERVICE_CONTROL));
    // Its program does not exist.
    EXPECT_NE(setup.startService({}, config.name), Error::Success);

    EXPECT_EQ(setup.deleteService({}, config.name), Error::Success);
    // Once deleted, the service is unknown, and a second delete reports the same error.
    EXPECT_EQ(setup.queryServiceState({}, config.name, state),
              static_cast<std::uint32_t>(ERROR_SERVICE_DOES_NOT_EXIST));
    EXPECT_EQ(setup.deleteService({}, config.name), static_cast<std::uint32_t>(ERROR_SERVICE_DOES_NOT_EXIST));
}

TEST(WindowsServices, TheDatabaseLockIsHeldUntilReleased)
{
    WindowsSystemSetup setup;
    if (setup.openServiceManager({}) != Error::Success)
    {
        GTEST_SKIP() << "no service control manager";
    }
    ASSERT_EQ(setup.lockServiceDatabase({}), Error::Success);
    // While the first lock is held, a second lock from the same object is refused.
    EXPECT_EQ(setup.lockServiceDatabase({}), Error::ServiceDatabaseLocked);
    bool locked = false;
    const std::uint32_t queried = setup.queryServiceDatabaseLock({}, locked);
    // Some systems do not implement the lock query, so that result is accepted too; locked itself
    // is not checked.
    EXPECT_TRUE(queried == Error::Success || queried == ERROR_CALL_NOT_IMPLEMENTED) << queried;
    EXPECT_EQ(setup.unlockServiceDatabase({}), Error::Success);
    // Once the lock is released, a second release finds no lock.
    EXPECT_EQ(setup.unlockServiceDatabase({}), static_cast<std::uint32_t>(ERROR_INVALID_SERVICE_LOCK));
}

TEST(WindowsDeviceSetup, PresentDevicesAndUnknownClasses)
{
    WindowsSystemSetup setup;
    for (const Platform::SetupDevice& device : setup.presentDevices())
    {
        SCOPED_TRACE(std::string(device.instanceId.begin(), device.instanceId.end()));
        EXPECT_FALSE(device.instanceId.empty());
        EXPECT_EQ(device.instanceId.find(u'\0'), std::u16string::npos);
        // Each id with its zero, then one more.
        ASSERT_FALSE(device.hardwareIds.empty());
        EXPECT_EQ(device.hardwareIds.back(), u'\0');
        // The first pair of zeros must be the list's end: "A\0B\0\0" has size 6 and the pair at 4
        // = size - 2; a list holding a lone zero has no pair at all.
        EXPECT_EQ(device.hardwareIds.find(std::u16string(2, u'\0')),
                  device.hardwareIds.size() == 1 ? std::u16string::npos : device.hardwareIds.size() - 2);
    }

    // Starts as true, so the test sees the call reset it on failure.
    bool reboot = true;
    EXPECT_EQ(setup.installRootDevice(u"EfNoSuchSetupClass", u"EfTestDevice", "C:\\no-such.inf", reboot),
              Platform::SystemSetup::NoSuchClass);
    EXPECT_FALSE(reboot);
    EXPECT_EQ(setup.removeDevice(u"EfNoSuchSetupClass", u"ROOT\\EFTESTDEVICE\\0000"),
              Platform::SystemSetup::NoSuchClass);
}

// The description the device's installed driver gave it; empty when none.
std::u16string deviceDescription(const std::u16string& instanceId)
{
    // A list with no class, filled with the one device opened by its instance id.
    HDEVINFO set = ::SetupDiCreateDeviceInfoList(nullptr, nullptr);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // The buffer is zero-filled and the call gets one unit less than its size, so the text ends in
    // a zero even when it is cut off or never read.
    wchar_t text[256] = {};
    if (::SetupDiOpenDeviceInfoW(set, wide(instanceId).c_str(), nullptr, 0, &device))
    {
        ::SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_DEVICEDESC, nullptr,
                                            reinterpret_cast<BYTE*>(text), sizeof(text) - sizeof(wchar_t),
                                            nullptr);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    // Empty when the device could not be opened or has no description.
    return units(text);
}

// A root device of the class, numbered by the system, made as an earlier
// install would have made it; its instance id.
std::u16string makeRootDevice(const std::u16string& className, const std::u16string& name)
{
    GUID guid{};
    DWORD count = 0;
    ::SetupDiClassGuidsFromNameW(wide(className).c_str(), &guid, 1, &count);
    HDEVINFO set = ::SetupDiCreateDeviceInfoList(&guid, nullptr);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // One unit more than the size passed below, so the id ends in a zero; it stays empty if any
    // step fails.
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    // DICD_GENERATE_ID has the system number the instance under ROOT\name, and
    // SetupDiRegisterDeviceInfo keeps the device after the list is destroyed.
    if (::SetupDiCreateDeviceInfoW(set, wide(name).c_str(), &guid, nullptr, nullptr, DICD_GENERATE_ID,
                                   &device) &&
        ::SetupDiRegisterDeviceInfo(set, &device, 0, nullptr, nullptr, nullptr))
    {
        ::SetupDiGetDeviceInstanceIdW(set, &device, id, MAX_DEVICE_ID_LEN, nullptr);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    return units(id);
}

// A root device is made with the next instance number the system gives its
// name and installed with the last class driver the INF lists. A system that
// cannot build the list (Wine's) fails the install and keeps no device made
// for it; a device made earlier under the name is left as it was.
TEST(WindowsDeviceSetup, ARootDeviceTakesTheLastClassDriverOrIsRemovedAgain)
{
    WindowsSystemSetup setup;
    const std::u16string name = u"EFSETUPTEST" + units(std::to_wstring(::GetCurrentProcessId()));
    const std::u16string first = makeRootDevice(u"System", name);
    // No device of this name existed before, so the system gives this one number 0000.
    ASSERT_EQ(first, u"ROOT\\" + name + u"\\0000");
    // The number the install itself is expected to take.
    const std::u16string next = u"ROOT\\" + name + u"\\0001";
    const auto present = [&](const std::u16string& instance)
    {
        for (const Platform::SetupDevice& device : setup.presentDevices())
        {
            // Instance ids are compared ordinally, ignoring case.
            if (::CompareStringOrdinal(wide(device.instanceId).c_str(), -1, wide(instance).c_str(), -1,
                                       TRUE) == CSTR_EQUAL)
            {
                return true;
            }
        }
        return false;
    };
    const std::filesystem::path inf =
        std::filesystem::temp_directory_path() /
        ("ef-class-drivers-" + std::to_string(::GetCurrentProcessId()) + ".inf");
    std::FILE* file = _wfopen(inf.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    // Two models for one manufacturer; each model's string is the description its driver gives the
    // device, so deviceDescription shows which one was chosen.
    std::fputs("[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=System\r\n"
               "ClassGUID={4d36e97d-e325-11ce-bfc1-08002be10318}\r\n"
               "[Manufacturer]\r\n%Maker%=Models\r\n"
               "[Models]\r\n%First%=First.Install,EF_FIRST\r\n%Last%=Last.Install,EF_LAST\r\n"
               "[First.Install]\r\n[Last.Install]\r\n"
               "[Strings]\r\nMaker=\"Ef maker\"\r\nFirst=\"Ef first driver\"\r\nLast=\"Ef last driver\"\r\n",
               file);
    std::fclose(file);

    bool reboot = true;
    const std::uint32_t installed = setup.installRootDevice(u"System", name, inf.string(), reboot);
    EXPECT_FALSE(reboot);
    // The device made before still has no description: the install made its own device rather than
    // reusing that one.
    EXPECT_EQ(deviceDescription(first), u"");
    if (installed == Error::Success)
    {
        // The new device carries the last model's description, and it is removed again here.
        EXPECT_EQ(deviceDescription(next), u"Ef last driver");
        EXPECT_EQ(setup.removeDevice(u"System", next), Error::Success);
    }
    else
    {
        // A failed install must not leave its device behind.
        EXPECT_FALSE(present(next)) << installed;
    }
    EXPECT_TRUE(present(first));

    // An INF that offers no class driver installs nothing and keeps nothing.
    std::FILE* none = _wfopen(inf.c_str(), L"wb");
    ASSERT_NE(none, nullptr);
    // With no Manufacturer or Models section, there is no driver to install.
    std::fputs("[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=System\r\n"
               "ClassGUID={4d36e97d-e325-11ce-bfc1-08002be10318}\r\n",
               none);
    std::fclose(none);
    EXPECT_NE(setup.installRootDevice(u"System", name, inf.string(), reboot), Error::Success);
    EXPECT_FALSE(present(next));

    // The earlier device is removed; a second removal gives NoSuchDevice.
    EXPECT_EQ(setup.removeDevice(u"System", first), Error::Success);
    EXPECT_FALSE(present(first));
    EXPECT_EQ(setup.removeDevice(u"System", first), Platform::SystemSetup::NoSuchDevice);
    std::filesystem::remove(inf);
}

TEST(WindowsDeviceSetup, AFileIsInUseWhileAnotherHandleDeniesWriting)
{
    WindowsSystemSetup setup;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "ef-file-in-use-test.sys";
    std::FILE* stream = _wfopen(file.c_str(), L"wb");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    const std::string path = file.string();

    EXPECT_FALSE(setup.fileInUse(path));
    // FILE_SHARE_READ lets others read but not write, which fileInUse must report as in use.
    HANDLE held =
        ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(setup.fileInUse(path));
    ::CloseHandle(held);
    EXPECT_FALSE(setup.fileInUse(path));
    std::filesystem::remove(file);
    // A file that no longer exists is not in use.
    EXPECT_FALSE(setup.fileInUse(path));
}

TEST(WindowsShell, AShortcutSavedAndReadBack)
{
    WindowsSystemSetup setup;
    const std::string programs = setup.commonProgramsFolder();
    ASSERT_FALSE(programs.empty());
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(Platform::WideText::fromUtf8(programs))));

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ef-shortcut-test";
    // Leftovers from an earlier run are removed, so the first save finds no folder.
    std::filesystem::remove_all(folder);
    const std::filesystem::path file = folder / "Tool.lnk";
    // The arguments hold quotes and a space, to check that they are kept exactly as given.
    Platform::Shortcut shortcut{u"The tool", u"C:\\windows\\system32\\notepad.exe", u"/a \"b c\"",
                                u"C:\\windows"};
    // The folder must exist: the shortcut's file is all that is made.
    EXPECT_NE(setup.saveShortcut(file.string(), shortcut), Error::Success);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(setup.saveShortcut(file.string(), shortcut), Error::Success);
    ASSERT_TRUE(std::filesystem::is_regular_file(file));

    // The shortcut is read back through the shell's own link object rather than through the setup
    // class.
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    IShellLinkW* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                             reinterpret_cast<void**>(&link))));
    IPersistFile* persisted = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persisted))));
    ASSERT_TRUE(SUCCEEDED(persisted->Load(file.c_str(), STGM_READ)));
    wchar_t text[MAX_PATH] = {};
    // Arguments, working directory and description must each come back as saved, reusing one
    // buffer; the target path is not compared.
    ASSERT_TRUE(SUCCEEDED(link->GetArguments(text, MAX_PATH)));
    EXPECT_EQ(units(text), shortcut.arguments);
    ASSERT_TRUE(SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)));
    EXPECT_EQ(units(text), shortcut.workingDirectory);
    ASSERT_TRUE(SUCCEEDED(link->GetDescription(text, MAX_PATH)));
    EXPECT_EQ(units(text), shortcut.description);
    // Both interfaces are released before CoUninitialize.
    persisted->Release();
    link->Release();
    ::CoUninitialize();
    std::filesystem::remove_all(folder);
}

TEST(WindowsManagement, TheComputerSystemRecord)
{
    WindowsSystemSetup setup;
    std::vector<Platform::ComputerSystemRecord> records;
    const std::uint32_t result = setup.computerSystems(records);
    ASSERT_EQ(result, Error::Success) << std::hex << result;
    // Exactly one record, for this machine, whose name must match the computer name, compared
    // ordinally ignoring case.
    ASSERT_EQ(records.size(), 1u);
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(::GetComputerNameW(name, &length));
    EXPECT_EQ(::CompareStringOrdinal(wide(records[0].name).c_str(), static_cast<int>(records[0].name.size()),
                                     name, static_cast<int>(length), TRUE),
              CSTR_EQUAL);
    EXPECT_FALSE(records[0].model.empty());
}

TEST(WindowsPrivileges, EnabledForTheScopeAndRestoredAfter)
{
    // Asks the token, through PrivilegeCheck, whether the privilege is enabled now, not merely
    // held.
    const auto enabled = []
    {
        HANDLE token = nullptr;
        EXPECT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
        LUID wanted{};
        EXPECT_TRUE(::LookupPrivilegeValueW(nullptr, L"SeSystemEnvironmentPrivilege", &wanted));
        PRIVILEGE_SET set{};
        set.PrivilegeCount = 1;
        set.Privilege[0].Luid = wanted;
        BOOL held = FALSE;
        EXPECT_TRUE(::PrivilegeCheck(token, &set, &held));
        ::CloseHandle(token);
        return held != FALSE;
    };
    const bool before = enabled();
    {
        // Enables the privilege for the lifetime of the object.
        const Platform::Windows::WindowsPrivilege privilege(L"SeSystemEnvironmentPrivilege");
        if (!privilege.enabled())
        {
            // When the account does not hold it, the object reports ERROR_PRIVILEGE_NOT_HELD; the
            // skip leaves the scope, so the object is destroyed as usual.
            EXPECT_EQ(privilege.error(), static_cast<std::uint32_t>(ERROR_PRIVILEGE_NOT_HELD));
            GTEST_SKIP() << "the account does not hold the privilege";
        }
        EXPECT_TRUE(enabled());
    }
    // After the object's scope ends, the privilege is back to its earlier state, enabled or not.
    EXPECT_EQ(enabled(), before);

    // A firmware record's read takes the privilege for the read only; a
    // record that cannot be read leaves the length as it was.
    std::vector<std::uint8_t> record(64);
    // The read's room in bytes, passed in and possibly changed by the read.
    std::int32_t length = static_cast<std::int32_t>(record.size());
    if (!Platform::Windows::WindowsHostSystem().readPlatformRecord("VXHORD", record, length))
    {
        EXPECT_EQ(length, 64);
    }
    // Whether the read worked or not, the privilege it took is given back.
    EXPECT_EQ(enabled(), before);

    const Platform::Windows::WindowsPrivilege unknown(L"EfNoSuchPrivilege");
    EXPECT_FALSE(unknown.enabled());
    // A name the system does not know cannot be enabled, and the object reports
    // ERROR_NO_SUCH_PRIVILEGE.
    EXPECT_EQ(unknown.error(), static_cast<std::uint32_t>(ERROR_NO_SUCH_PRIVILEGE));
}

TEST(WindowsHostFiles, AFilesTimeInTheLocalCalendar)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "ef-file-time-test.txt";
    std::FILE* stream = _wfopen(file.c_str(), L"wb");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    // A time in the winter and one in the summer: either side of a change
    // of the clocks.
    for (const std::int64_t epoch : {1705312245LL, 1721046645LL})
    {
        std::filesystem::last_write_time(
            file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(epoch))));
        // Read back through GetFileTime, then turned into local time with the current time zone.
        HANDLE handle =
            ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        FILETIME written{};
        ASSERT_TRUE(::GetFileTime(handle, nullptr, nullptr, &written));
        ::CloseHandle(handle);
        SYSTEMTIME universal{};
        SYSTEMTIME local{};
        ASSERT_TRUE(::FileTimeToSystemTime(&written, &universal));
        ASSERT_TRUE(::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local));

        // Truncated to whole seconds, which the round trip must keep exactly.
        const auto read = std::chrono::time_point_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(std::filesystem::last_write_time(file)));
        EXPECT_EQ(read.time_since_epoch().count(), epoch);
        // The clock's local calendar must match the system's conversion field by field on both
        // sides of a clock change.
        const Platform::Clock::LocalTime calendar = Platform::Clock::localTimeOf(epoch);
        EXPECT_EQ(calendar.year, local.wYear);
        EXPECT_EQ(calendar.month, local.wMonth);
        EXPECT_EQ(calendar.day, local.wDay);
        EXPECT_EQ(calendar.hour, local.wHour);
        EXPECT_EQ(calendar.minute, local.wMinute);
        EXPECT_EQ(calendar.second, local.wSecond);
    }
    std::filesystem::remove(file);
}

TEST(WindowsLanguage, TheUsersInterfaceLanguageNotTheEnvironment)
{
    const std::string code = Platform::UserLanguage::code();
    // The code must be two or three lowercase letters.
    ASSERT_GE(code.size(), 2u);
    ASSERT_LE(code.size(), 3u);
    for (char c : code)
    {
        EXPECT_TRUE(c >= 'a' && c <= 'z') << code;
    }
    // Sets a locale whose language differs from the user's, so a code taken from the environment
    // would change.
    const std::string other = code == "ja" ? "fr_FR" : "ja_JP";
    const auto saved = Platform::Environment::variable("LC_ALL");
    ASSERT_TRUE(Platform::Environment::setVariable("LC_ALL", other));
    // The code is unchanged, so it comes from the system and not from LC_ALL.
    EXPECT_EQ(Platform::UserLanguage::code(), code);
    // Puts the old value back, or an empty one if there was none.
    Platform::Environment::setVariable("LC_ALL", saved.value_or(""));
}
