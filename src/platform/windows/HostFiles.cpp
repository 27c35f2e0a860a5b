#include "platform/HostFiles.h"

#include "platform/Environment.h"
#include "platform/LockedValue.h"
#include "platform/windows/WideText.h"

#include <aclapi.h>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <io.h>
#include <sddl.h>
#include <sys/stat.h>
#include <vector>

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

namespace
{

// A security identifier of the token: its user, or the owner it gives the
// objects it makes (for an elevated administrator, often the Administrators
// group rather than the user).
std::vector<unsigned char> tokenSid(HANDLE token, TOKEN_INFORMATION_CLASS kind)
{
    DWORD size = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size))
    {
        return {};
    }
    const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                       : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
    std::vector<unsigned char> copy(::GetLengthSid(sid));
    return ::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid) ? copy : std::vector<unsigned char>{};
}

bool sameSid(const std::vector<unsigned char>& known, PSID sid)
{
    return !known.empty() && ::EqualSid(const_cast<unsigned char*>(known.data()), sid) != 0;
}

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    return ::IsWellKnownSid(sid, type) != 0;
}

// What an access list may grant, and to whom: the rights watched, whether
// grants that only the folder's entries inherit count too, and the accounts
// trusted with them besides the folder's owner, this user and the owner this
// user's new objects get.
struct AccessRule
{
    ACCESS_MASK rights;
    bool inheritedGrantsCount;
    std::initializer_list<WELL_KNOWN_SID_TYPE> trusted;
    // The folder must belong to this user (or to the owner this user's new
    // objects get).
    bool ownedByThisUser;
};

// Whether the folder has an access list and it grants the rule's rights to
// no one the rule does not trust. A denial grants nothing; a kind of grant
// this check does not read is not taken on trust.
bool accessListKeeps(const std::wstring& path, const AccessRule& rule)
{
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                                &access, nullptr, &descriptor) != ERROR_SUCCESS)
    {
        return false;
    }
    std::vector<unsigned char> user;
    std::vector<unsigned char> defaultOwner;
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    {
        user = tokenSid(token, TokenUser);
        defaultOwner = tokenSid(token, TokenOwner);
        ::CloseHandle(token);
    }
    // No access list at all lets everyone in.
    bool keeps = access != nullptr && owner != nullptr &&
                 (!rule.ownedByThisUser || sameSid(user, owner) || sameSid(defaultOwner, owner));
    for (DWORD index = 0; keeps && index < access->AceCount; ++index)
    {
        void* entry = nullptr;
        if (!::GetAce(access, index, &entry))
        {
            keeps = false;
            break;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType == ACCESS_DENIED_ACE_TYPE ||
            (!rule.inheritedGrantsCount && (header->AceFlags & INHERIT_ONLY_ACE) != 0))
        {
            continue;
        }
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
        {
            keeps = false;
            break;
        }
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        const PSID trustee = const_cast<DWORD*>(&allowed->SidStart);
        bool trusted = ::EqualSid(trustee, owner) || sameSid(user, trustee) || sameSid(defaultOwner, trustee);
        for (const WELL_KNOWN_SID_TYPE account : rule.trusted)
        {
            trusted = trusted || isWellKnown(trustee, account);
        }
        keeps = trusted || (allowed->Mask & rule.rights) == 0;
    }
    ::LocalFree(descriptor);
    return keeps;
}

// Whether the folder's owner is this user (or the owner this user's new
// objects get) and its access list lets no one else change what it holds,
// now or in files made in it later: only the owner, this user, the system
// and the creator of a file may be granted any write right.
bool isPrivateFolder(const std::wstring& path)
{
    constexpr ACCESS_MASK WriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                        FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                        WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL | MAXIMUM_ALLOWED;
    return accessListKeeps(
        path, {WriteRights, true, {WinLocalSystemSid, WinCreatorOwnerSid, WinCreatorOwnerRightsSid}, true});
}

// Whether no one but the folder's owner, this user, the system and the
// administrators may delete what the folder holds (the delete-child right;
// grants only its entries inherit do not count), so that no one else can
// rename or remove an entry of this user's there. Creating entries is not
// enough to swap one and is allowed, as it is below a drive's root.
bool keepsEntriesOfThisUser(const std::wstring& folder)
{
    return accessListKeeps(
        folder,
        {FILE_DELETE_CHILD | GENERIC_ALL, false, {WinLocalSystemSid, WinBuiltinAdministratorsSid}, false});
}

// The folder holding the path's last part; the current folder for a path of
// one part.
std::wstring parentFolder(const std::wstring& path)
{
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == L'\\' || trimmed.back() == L'/'))
    {
        trimmed.pop_back();
    }
    const std::size_t last = trimmed.find_last_of(L"\\/");
    if (last == std::wstring::npos)
    {
        return trimmed.size() == 2 && trimmed[1] == L':' ? trimmed : std::wstring(L".");
    }
    // "C:\x" has the drive's root, "C:\" with its separator, as its parent.
    return trimmed.substr(0, last == 0 || (last == 2 && trimmed[1] == L':') ? last + 1 : last);
}

} // namespace

bool createPrivateDirectory(const std::string& hostPath)
{
    const std::wstring path = widePath(hostPath);
    // A folder whose parent lets someone else rename it could be swapped for
    // another between this check and its use.
    if (!keepsEntriesOfThisUser(parentFolder(path)))
    {
        errno = EACCES;
        return false;
    }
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
    // that this user owns and that no one else may write to.
    const DWORD kind = ::GetFileAttributesW(path.c_str());
    const bool taken = kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                       (kind & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && isPrivateFolder(path);
    if (!taken)
    {
        errno = EACCES;
    }
    return taken;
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

bool replaceLocalFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // The C runtime's rename refuses a name that exists; the system's move
    // replaces it, on disk before it returns.
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        return true;
    }
    const DWORD error = ::GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND     ? ENOENT
            : error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES
                                                                               : EIO;
    return false;
}

} // namespace HostFiles
} // namespace Platform
