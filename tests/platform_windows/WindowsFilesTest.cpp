// Host files, environment, command line and module paths on Windows itself.

#include "platform/Environment.h"
#include "platform/HostFiles.h"
#include "platform/LibraryLoader.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace
{

namespace fs = std::filesystem;

// A folder of its own in the temporary folder, named by its real Windows
// path (a drive letter and backslashes).
class WindowsFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::HostFiles::resetDriveRoot();
        ::SetEnvironmentVariableW(L"EF_DRIVE_ROOT", nullptr);
        m_folder =
            fs::temp_directory_path() / ("ef-windows-files-" + std::to_string(::GetCurrentProcessId()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        Platform::HostFiles::resetDriveRoot();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::string path(const std::string& name) const { return m_folder.string() + "\\" + name; }

    fs::path m_folder;
};

} // namespace

TEST_F(WindowsFilesTest, DrivePathsAreTheMachinesOwn)
{
    EXPECT_EQ(Platform::HostFiles::driveRoot(), "");
    EXPECT_EQ(Platform::HostFiles::localPath("C:\\zyrsystem\\log\\"), "C:\\zyrsystem\\log\\");
    EXPECT_EQ(Platform::HostFiles::localPath("\\pkg"), "\\pkg");
}

TEST_F(WindowsFilesTest, ADriveRootTakesTheDrivesIntoAFolder)
{
    const std::string root = m_folder.string();
    Platform::HostFiles::setDriveRoot(root);
    EXPECT_EQ(Platform::HostFiles::localPath("C:\\zyrsystem\\log\\"), root + "\\C\\zyrsystem\\log\\");
    EXPECT_EQ(Platform::HostFiles::localPath("d:setup"), root + "\\D\\setup");
    EXPECT_EQ(Platform::HostFiles::localPath("\\pkg\\a.xml"), root + "\\C\\pkg\\a.xml");
    EXPECT_EQ(Platform::HostFiles::localPath("\\\\server\\share"), "\\\\server\\share");
    EXPECT_TRUE(fs::is_directory(m_folder / "C"));
    // A path of this machine already among the drives (a current folder
    // there, in either case and with either separator) is not mapped again;
    // one beside the root is.
    const std::string inside = root + "\\C\\pkg\\a.inf";
    EXPECT_EQ(Platform::HostFiles::localPath(inside), inside);
    std::string lower = root + "/c/pkg";
    for (char& c : lower)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(Platform::HostFiles::localPath(lower), lower);
    EXPECT_EQ(Platform::HostFiles::localPath(root), root);
    const std::string beside = root + "-other\\a.inf";
    EXPECT_EQ(Platform::HostFiles::localPath(beside),
              root + "\\" + beside.substr(0, 1) + "\\" + beside.substr(3));
}

TEST_F(WindowsFilesTest, CreatesWritesReadsRenamesAndRemoves)
{
    const std::string folder = path("log");
    EXPECT_TRUE(Platform::HostFiles::createDirectory(folder));
    EXPECT_FALSE(Platform::HostFiles::createDirectory(folder));

    const std::string file = folder + "\\component.log";
    const int out = Platform::HostFiles::openAppendDescriptor(file);
    ASSERT_GE(out, 0);
    const std::string line = "line one\r\n";
    ASSERT_TRUE(Platform::HostFiles::descriptorSize(out).has_value());
    EXPECT_EQ(::_write(out, line.data(), static_cast<unsigned>(line.size())), static_cast<int>(line.size()));
    EXPECT_EQ(Platform::HostFiles::descriptorSize(out), line.size());
    Platform::HostFiles::closeDescriptor(out);

    const int in = Platform::HostFiles::openReadDescriptor(file);
    ASSERT_GE(in, 0);
    // Binary: the carriage return is kept.
    EXPECT_EQ(Platform::HostFiles::descriptorSize(in), line.size());
    Platform::HostFiles::closeDescriptor(in);

    std::FILE* stream = Platform::HostFiles::openFile(file, "rt");
    ASSERT_NE(stream, nullptr);
    char text[32] = {};
    ASSERT_NE(std::fgets(text, sizeof(text), stream), nullptr);
    std::fclose(stream);
    // Text mode: the line ends in a line feed alone.
    EXPECT_EQ(std::string(text), "line one\n");

    const std::string moved = folder + "\\component.old";
    EXPECT_TRUE(Platform::HostFiles::renameFile(file, moved));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(Platform::HostFiles::removeFile(moved));
    EXPECT_FALSE(Platform::HostFiles::removeFile(moved));
    EXPECT_EQ(Platform::HostFiles::openReadDescriptor(moved), -1);
}

TEST_F(WindowsFilesTest, NamesOutsideTheSystemCodePageSurvive)
{
    // "Flash" in Japanese katakana, as UTF-8.
    const std::string name = path("\xE3\x83\x95\xE3\x83\xA9\xE3\x83\x83\xE3\x82\xB7\xE3\x83\xA5.txt");
    std::FILE* stream = Platform::HostFiles::openFile(name, "wb");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    EXPECT_TRUE(fs::exists(m_folder /
                           fs::u8path("\xE3\x83\x95\xE3\x83\xA9\xE3\x83\x83\xE3\x82\xB7\xE3\x83\xA5.txt")));
}

TEST(WindowsEnvironment, SetsAndReadsVariables)
{
    EXPECT_TRUE(Platform::Environment::setVariable("EF_WINDOWS_TEST", "value \xC3\xA9"));
    EXPECT_EQ(Platform::Environment::variable("EF_WINDOWS_TEST"), "value \xC3\xA9");
    // The C runtime's copy sees it too (in the system's code page).
    EXPECT_TRUE(Platform::Environment::setVariable("EF_WINDOWS_TEST", "plain"));
    EXPECT_STREQ(std::getenv("EF_WINDOWS_TEST"), "plain");

    // Longer than the first guess of the reading.
    const std::string longValue(5000, 'x');
    EXPECT_TRUE(Platform::Environment::setVariable("EF_WINDOWS_TEST", longValue));
    EXPECT_EQ(Platform::Environment::variable("EF_WINDOWS_TEST"), longValue);

    EXPECT_EQ(Platform::Environment::variable("EF_WINDOWS_TEST_MISSING"), std::nullopt);
    EXPECT_FALSE(Platform::Environment::setVariable("A=B", "x"));
    EXPECT_FALSE(Platform::Environment::setVariable("", "x"));
    EXPECT_EQ(Platform::Environment::variable("A=B"), std::nullopt);
}

TEST(WindowsProcess, CommandLineProgramAndModules)
{
    const std::vector<std::string> arguments = Platform::Process::commandLine();
    ASSERT_FALSE(arguments.empty());
    const std::string program = Platform::Process::hostProgramPath();
    EXPECT_NE(program.find(".exe"), std::string::npos) << program;
    EXPECT_NE(program.find("test_platform_windows"), std::string::npos) << program;

    // A loading host's own arguments are not the system's.
    Platform::Environment::setVariable(Platform::Process::HostOwnArgumentsVariable, "0");
    EXPECT_EQ(Platform::Process::commandLine(), arguments);

    std::string error;
    void* kernel = Platform::LibraryLoader::load("kernel32.dll", error);
    ASSERT_NE(kernel, nullptr) << error;
    EXPECT_NE(Platform::LibraryLoader::symbol(kernel, "GetCurrentThreadId"), nullptr);
    EXPECT_EQ(Platform::LibraryLoader::symbol(kernel, "NoSuchExport"), nullptr);
    std::string kernelPath = Platform::Process::modulePath(kernel);
    for (char& c : kernelPath)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_NE(kernelPath.find("kernel32.dll"), std::string::npos) << kernelPath;
    EXPECT_EQ(Platform::Process::modulePath(nullptr), "");

    EXPECT_EQ(Platform::LibraryLoader::load("no-such-library.dll", error), nullptr);
    EXPECT_NE(error.find("126"), std::string::npos) << error;
}

namespace
{

// An access list a folder is given, and whether the folder is taken with it.
// A system that keeps no access list of a file's own but derives one from its
// owner's, group's and others' permission bits (Wine on a file system of this
// kind) shows only what those bits can say: everyone may read, or everyone
// may also write.
struct AccessCase
{
    const wchar_t* name;
    const wchar_t* access;
    bool taken;
    bool shownByPermissionBits;
};

// Gives the file the protected access list the text describes: whether the
// system took it.
bool setAccessList(const std::wstring& file, const wchar_t* text)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &descriptor, nullptr))
    {
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL access = nullptr;
    const bool set = ::GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted) &&
                     ::SetNamedSecurityInfoW(const_cast<wchar_t*>(file.c_str()), SE_FILE_OBJECT,
                                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, access, nullptr) == ERROR_SUCCESS;
    ::LocalFree(descriptor);
    return set;
}

// Whether the system keeps the access list given to the file: an entry for
// the built-in users group, which no permission bit stands for, is still
// there when read back.
bool keepsAccessListOf(const std::wstring& file)
{
    const bool set = setAccessList(file, L"D:P(A;OICI;FA;;;OW)(A;;FR;;;BU)");
    PSECURITY_DESCRIPTOR kept = nullptr;
    PACL keptAccess = nullptr;
    if (!set || ::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, &keptAccess, nullptr, &kept) != ERROR_SUCCESS)
    {
        return false;
    }
    bool found = false;
    for (DWORD index = 0; keptAccess != nullptr && index < keptAccess->AceCount; ++index)
    {
        void* entry = nullptr;
        if (::GetAce(keptAccess, index, &entry) &&
            static_cast<const ACE_HEADER*>(entry)->AceType == ACCESS_ALLOWED_ACE_TYPE)
        {
            found = found ||
                    ::IsWellKnownSid(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart, WinBuiltinUsersSid);
        }
    }
    ::LocalFree(kept);
    return found;
}

} // namespace

// A private folder made by an earlier run is taken again only while its
// access list lets no one but its owner, this user and the system write to
// it, or to the files made in it later.
TEST_F(WindowsFilesTest, AnExistingPrivateFolderIsTakenOnlyWhileNoOneElseMayWrite)
{
    const std::string folder = path("private");
    ASSERT_TRUE(Platform::HostFiles::createPrivateDirectory(folder));
    EXPECT_TRUE(Platform::HostFiles::createPrivateDirectory(folder)) << "the next run";
    // The owner an elevated run's folder gets: the token's default owner.
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    ::GetTokenInformation(token, TokenOwner, nullptr, 0, &size);
    std::vector<unsigned char> defaultOwner(size);
    ASSERT_TRUE(::GetTokenInformation(token, TokenOwner, defaultOwner.data(), size, &size));
    ::CloseHandle(token);
    const std::wstring wide = fs::path(folder).wstring();
    ASSERT_EQ(::SetNamedSecurityInfoW(
                  const_cast<wchar_t*>(wide.c_str()), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                  reinterpret_cast<TOKEN_OWNER*>(defaultOwner.data())->Owner, nullptr, nullptr, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(Platform::HostFiles::createPrivateDirectory(folder)) << "owned by the default owner";

    const bool keepsAccessLists = keepsAccessListOf(wide);
    for (const AccessCase& c : {
             AccessCase{L"OwnersOwn", L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)", true, false},
             AccessCase{L"OthersRead", L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)(A;OICI;FR;;;WD)", true, true},
             AccessCase{L"OthersDenied", L"D:P(D;OICI;FA;;;WD)(A;OICI;FA;;;OW)", true, false},
             AccessCase{L"OthersAddFiles", L"D:P(A;OICI;FA;;;OW)(A;OICI;0x2;;;WD)", false, true},
             AccessCase{L"OthersWriteFilesMadeLater", L"D:P(A;OICI;FA;;;OW)(A;OICIIO;FA;;;WD)", false, false},
             AccessCase{L"UsersWrite", L"D:P(A;OICI;FA;;;OW)(A;OICI;GW;;;BU)", false, false},
             AccessCase{L"NoAccessList", L"D:NO_ACCESS_CONTROL", false, false},
         })
    {
        if (!keepsAccessLists && !c.shownByPermissionBits)
        {
            continue;
        }
        EXPECT_TRUE(setAccessList(wide, c.access)) << fs::path(c.name).string();
        EXPECT_EQ(Platform::HostFiles::createPrivateDirectory(folder), c.taken) << fs::path(c.name).string();
    }
}

// No one else may remove or rename the private folder: a parent whose access
// list gives anyone but its owner, this user, the system or the
// administrators the right to delete its entries is refused, and nothing is
// made there. Adding files and folders to the parent is allowed, as users
// may below a drive's root.
TEST_F(WindowsFilesTest, APrivateFolderWhoseParentLetsOthersRenameItIsRefused)
{
    const std::string parent = path("parent");
    const std::wstring wideParent = fs::path(parent).wstring();
    ASSERT_TRUE(Platform::HostFiles::createDirectory(parent));
    const bool keepsAccessLists = keepsAccessListOf(wideParent);
    for (const AccessCase& c : {
             AccessCase{L"OwnersOwn", L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)", true, true},
             AccessCase{L"EveryoneFull", L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;WD)", false, true},
             AccessCase{
                 L"UsersAddFilesAndFolders",
                 L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;AU)(A;;0x6;;;BU)",
                 true, false},
             AccessCase{L"UsersDeleteEntries", L"D:P(A;OICI;FA;;;OW)(A;;0x40;;;BU)", false, false},
             AccessCase{L"UsersFullOnEntriesOnly", L"D:P(A;OICI;FA;;;OW)(A;OICIIO;FA;;;BU)", true, false},
             AccessCase{L"NoAccessList", L"D:NO_ACCESS_CONTROL", false, false},
         })
    {
        if (!keepsAccessLists && !c.shownByPermissionBits)
        {
            continue;
        }
        const std::string name = fs::path(c.name).string();
        std::error_code ignored;
        fs::remove_all(fs::path(parent) / "private", ignored);
        EXPECT_TRUE(setAccessList(wideParent, c.access)) << name;
        EXPECT_EQ(Platform::HostFiles::createPrivateDirectory(parent + "\\private"), c.taken) << name;
        EXPECT_EQ(fs::is_directory(fs::path(parent) / "private"), c.taken) << name;
    }
}
