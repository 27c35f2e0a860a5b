#include "platform/HostFiles.h"

#include "platform/Environment.h"
#include "platform/LockedValue.h"
#include "platform/windows/WideText.h"

#include <aclapi.h>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <sddl.h>
#include <sys/stat.h>

// On Windows the host paths are the machine's own: the drives are the real
// drive letters. Only when a drive root is set (EF_DRIVE_ROOT, or a test or
// host sets one) does drive X become the folder X below it, as on other
// systems, so that a run can keep its drives in a folder of its own; a path
// of this machine that already lies below that folder is taken as it is.
namespace Platform
{
namespace HostFiles
{
namespace
{

LockedValue<std::optional<std::string>>& rootOverride()
{
    static LockedValue<std::optional<std::string>> root;
    return root;
}

bool isDriveLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string withoutLeadingSeparators(std::string rest)
{
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/'))
    {
        rest.erase(0, 1);
    }
    return rest;
}

// The folder of drive X below the root, made when missing: the drives of a
// host always exist.
std::string driveFolder(const std::string& root, char letter)
{
    const std::string folder =
        root + "\\" + static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::error_code ignored;
    std::filesystem::create_directories(WideText::fromUtf8(folder), ignored);
    return folder;
}

// The path with backslashes alone, without separators at its end, in upper
// case: two such texts name the same place when they are equal.
std::string comparable(const std::string& path)
{
    std::string text = path;
    for (char& c : text)
    {
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    while (!text.empty() && text.back() == '\\')
    {
        text.pop_back();
    }
    return text;
}

// Whether the path names the root or a place below it: a path of this
// machine that already lies among the drives (the current folder of a
// program run there, say), not a host path to be mapped again.
bool insideRoot(const std::string& path, const std::string& root)
{
    const std::string place = comparable(path);
    const std::string folder = comparable(root);
    return !folder.empty() && place.compare(0, folder.size(), folder) == 0 &&
           (place.size() == folder.size() || place[folder.size()] == '\\');
}

std::wstring widePath(const std::string& hostPath)
{
    return WideText::fromUtf8(localPath(hostPath));
}

} // namespace

std::string driveRoot()
{
    if (auto root = rootOverride().get())
    {
        return *root;
    }
    return Environment::variable("EF_DRIVE_ROOT").value_or(std::string());
}

void setDriveRoot(const std::string& folder)
{
    rootOverride().set(folder);
}

void resetDriveRoot()
{
    rootOverride().set(std::nullopt);
}

std::string localPath(const std::string& hostPath)
{
    const std::string root = driveRoot();
    if (root.empty() || insideRoot(hostPath, root))
    {
        return hostPath;
    }
    if (hostPath.size() >= 2 && isDriveLetter(hostPath[0]) && hostPath[1] == ':')
    {
        // "X:\rest" and "X:rest" both name a place on drive X.
        const std::string rest = withoutLeadingSeparators(hostPath.substr(2));
        const std::string drive = driveFolder(root, hostPath[0]);
        return rest.empty() ? drive + "\\" : drive + "\\" + rest;
    }
    if (!hostPath.empty() && hostPath[0] == '\\' && (hostPath.size() < 2 || hostPath[1] != '\\'))
    {
        return driveFolder(root, 'C') + "\\" + withoutLeadingSeparators(hostPath);
    }
    return hostPath;
}

bool createDirectory(const std::string& hostPath)
{
    return ::_wmkdir(widePath(hostPath).c_str()) == 0;
}

bool createPrivateDirectory(const std::string& hostPath)
{
    const std::wstring path = widePath(hostPath);
    // Full access for the owner and the system alone, inherited by what the
    // folder holds; nothing inherited from the folder above.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)",
                                                                SDDL_REVISION_1, &descriptor, nullptr))
    {
        errno = EACCES;
        return false;
    }
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    const bool made = ::CreateDirectoryW(path.c_str(), &attributes) != 0;
    const DWORD error = made ? ERROR_SUCCESS : ::GetLastError();
    ::LocalFree(descriptor);
    if (made)
    {
        return true;
    }
    if (error != ERROR_ALREADY_EXISTS)
    {
        errno = ENOENT;
        return false;
    }
    // An existing folder is taken only when it is a real folder (no link)
    // that this user owns.
    const DWORD kind = ::GetFileAttributesW(path.c_str());
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR existing = nullptr;
    bool own = false;
    if (kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (kind & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
        ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                nullptr, nullptr, &existing) == ERROR_SUCCESS)
    {
        HANDLE token = nullptr;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        {
            alignas(TOKEN_USER) unsigned char buffer[256] = {};
            DWORD size = 0;
            if (::GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size))
            {
                own = ::EqualSid(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, owner) != 0;
            }
            ::CloseHandle(token);
        }
        ::LocalFree(existing);
    }
    if (!own)
    {
        errno = EACCES;
    }
    return own;
}

std::FILE* openFile(const std::string& hostPath, const char* mode)
{
    return ::_wfopen(widePath(hostPath).c_str(), WideText::fromUtf8(mode).c_str());
}

std::FILE* openLocalFile(const std::filesystem::path& path, const char* mode)
{
    return ::_wfopen(path.c_str(), WideText::fromUtf8(mode).c_str());
}

int openAppendDescriptor(const std::string& hostPath)
{
    return ::_wopen(widePath(hostPath).c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

int openReadDescriptor(const std::string& hostPath)
{
    return ::_wopen(widePath(hostPath).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

std::optional<std::uint64_t> descriptorSize(int descriptor)
{
    struct _stat64 status
    {
    };
    if (::_fstat64(descriptor, &status) != 0)
    {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

void closeDescriptor(int descriptor)
{
    if (descriptor >= 0)
    {
        ::_close(descriptor);
    }
}

bool removeFile(const std::string& hostPath)
{
    return ::_wremove(widePath(hostPath).c_str()) == 0;
}

bool renameFile(const std::string& fromHostPath, const std::string& toHostPath)
{
    return ::_wrename(widePath(fromHostPath).c_str(), widePath(toHostPath).c_str()) == 0;
}

} // namespace HostFiles
} // namespace Platform
