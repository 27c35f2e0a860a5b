#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace Platform
{

// Folders and files, named the way the host system names them: drive paths
// ("C:\zyrsystem\log\"), drive-relative paths ("D:setup"), paths from the
// root of the current drive ("\pkg") and relative paths with either
// separator. This is the one place where such a path becomes a path of this
// machine: drive X is the folder X below the drive root, the backslash is the
// separator, and a path from the current drive's root is taken on drive C.
// A path of this machine (beginning with '/', or on Windows one below the
// drive root) is used unchanged.
//
// Failures set errno, as the C runtime's file functions do.
namespace HostFiles
{
// The folder that stands for the drives: EF_DRIVE_ROOT when set, else
// "ef-drives" in the temporary folder, unless a test or host has set one.
std::string driveRoot();
void setDriveRoot(const std::string& folder);
// Back to the default.
void resetDriveRoot();

// The path of this machine for the host path.
std::string localPath(const std::string& hostPath);

// Creates the folder (not its parents); false when it exists or cannot be
// made.
bool createDirectory(const std::string& hostPath);
// The C runtime's fopen; a "t" or "b" in the mode changes nothing here.
std::FILE* openFile(const std::string& hostPath, const char* mode);
// The C runtime's fopen of a path of this machine, taken as it is (no drive
// is mapped); the path's own characters reach the system whole.
std::FILE* openLocalFile(const std::filesystem::path& path, const char* mode);
// A descriptor for writing at the end of the file, created with read and
// write permission for the owner when missing; -1 when it cannot be opened.
int openAppendDescriptor(const std::string& hostPath);
// A descriptor for reading; -1 when the file cannot be opened.
int openReadDescriptor(const std::string& hostPath);
// The size of the open file; nothing when its status cannot be read.
std::optional<std::uint64_t> descriptorSize(int descriptor);
void closeDescriptor(int descriptor);
bool removeFile(const std::string& hostPath);
// Makes the folder (not its parents) writable by this user only, or accepts
// an existing one that is a real folder owned by this user that no one else
// may write to; false otherwise, and false too when its parent lets anyone
// else remove or rename it (POSIX: a parent that others may write unless it
// is sticky and owned by root or this user; Windows: a parent whose access
// list lets anyone but its owner, this user, the system or the
// administrators delete its entries). Creating entries in the parent is not
// enough to swap the folder and is allowed.
bool createPrivateDirectory(const std::string& hostPath);
bool renameFile(const std::string& fromHostPath, const std::string& toHostPath);
// Puts the file of this machine in the place of another, which it replaces
// when there is one: a reader of that name finds the old file or the new one,
// never neither. False when it cannot.
bool replaceLocalFile(const std::filesystem::path& from, const std::filesystem::path& to);
} // namespace HostFiles

} // namespace Platform
