#include "platform/HostFiles.h"

#include "platform/Environment.h"
#include "platform/LockedValue.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

std::string withSlashes(std::string path)
{
    for (char& c : path)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return path;
}

bool isDriveLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// The folder of drive X, made when missing: the drives of a host always
// exist.
std::string driveFolder(char letter)
{
    const std::string folder =
        driveRoot() + "/" + static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace

std::string driveRoot()
{
    if (auto root = rootOverride().get())
    {
        return *root;
    }
    if (auto root = Environment::variable("EF_DRIVE_ROOT"); root && !root->empty())
    {
        return *root;
    }
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
    {
        temporary = "/tmp";
    }
    return (temporary / "ef-drives").string();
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
    if (hostPath.size() >= 2 && isDriveLetter(hostPath[0]) && hostPath[1] == ':')
    {
        // "X:\rest" and "X:rest" both name a place on drive X.
        std::string rest = withSlashes(hostPath.substr(2));
        while (!rest.empty() && rest.front() == '/')
        {
            rest.erase(0, 1);
        }
        const std::string drive = driveFolder(hostPath[0]);
        return rest.empty() ? drive + "/" : drive + "/" + rest;
    }
    if (!hostPath.empty() && hostPath[0] == '\\')
    {
        std::string rest = withSlashes(hostPath);
        while (!rest.empty() && rest.front() == '/')
        {
            rest.erase(0, 1);
        }
        return driveFolder('C') + "/" + rest;
    }
    return withSlashes(hostPath);
}

bool createDirectory(const std::string& hostPath)
{
    return ::mkdir(localPath(hostPath).c_str(), 0777) == 0;
}

namespace
{

// Whether no one but this user (and root) can remove or rename what the
// folder holds: it belongs to root or this user, and either no one else may
// write it, or it is sticky, so that only an entry's owner, the folder's
// owner and root may remove or rename the entry.
bool keepsEntriesOfThisUser(const std::filesystem::path& folder)
{
    struct stat status = {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    {
        return false;
    }
    const bool trustedOwner = status.st_uid == 0 || status.st_uid == ::geteuid();
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return trustedOwner && (!othersWrite || (status.st_mode & S_ISVTX) != 0);
}

} // namespace

bool createPrivateDirectory(const std::string& hostPath)
{
    const std::string path = localPath(hostPath);
    // A folder whose parent lets someone else rename it could be swapped for
    // another between this check and its use.
    std::filesystem::path folder(path);
    if (!folder.has_filename())
    {
        folder = folder.parent_path();
    }
    const std::filesystem::path parent = folder.parent_path();
    if (!keepsEntriesOfThisUser(parent.empty() ? std::filesystem::path(".") : parent))
    {
        errno = EACCES;
        return false;
    }
    if (::mkdir(path.c_str(), S_IRWXU) == 0)
    {
        return true;
    }
    if (errno != EEXIST)
    {
        return false;
    }
    struct stat status = {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        errno = EACCES;
        return false;
    }
    return true;
}

std::FILE* openFile(const std::string& hostPath, const char* mode)
{
    std::string posixMode;
    for (const char* c = mode; *c != '\0'; ++c)
    {
        if (*c != 't')
        {
            posixMode += *c;
        }
    }
    return std::fopen(localPath(hostPath).c_str(), posixMode.c_str());
}

std::FILE* openLocalFile(const std::filesystem::path& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

int openAppendDescriptor(const std::string& hostPath)
{
    return ::open(localPath(hostPath).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

int openReadDescriptor(const std::string& hostPath)
{
    return ::open(localPath(hostPath).c_str(), O_RDONLY | O_CLOEXEC);
}

std::optional<std::uint64_t> descriptorSize(int descriptor)
{
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0)
    {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

void closeDescriptor(int descriptor)
{
    if (descriptor >= 0)
    {
        ::close(descriptor);
    }
}

bool removeFile(const std::string& hostPath)
{
    return ::unlink(localPath(hostPath).c_str()) == 0;
}

bool renameFile(const std::string& fromHostPath, const std::string& toHostPath)
{
    return std::rename(localPath(fromHostPath).c_str(), localPath(toHostPath).c_str()) == 0;
}

bool replaceLocalFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace HostFiles
} // namespace Platform
