/*
 * Maps a host error code to its fixed English message by a linear search of a static table of code
 * and text pairs. The result is the text with a carriage return and line feed appended, or an
 * empty string for any code the table lacks.
 */
#include "platform/SystemError.h"

#include <array>
#include <utility>

namespace Platform::SystemError
{

std::string messageText(std::uint32_t code)
{
    // The size 26 equals the number of entries, so adding a code means raising it too. The table
    // is built at compile time, so a call allocates only the returned string.
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 26> table{{
        {Success, "The operation completed successfully."},
        {InvalidFunction, "Incorrect function."},
        {FileNotFound, "The system cannot find the file specified."},
        {PathNotFound, "The system cannot find the path specified."},
        {AccessDenied, "Access is denied."},
        {InvalidHandle, "The handle is invalid."},
        {NotEnoughMemory, "Not enough storage is available to process this command."},
        {NotReady, "The device is not ready."},
        {SharingViolation, "The process cannot access the file because it is being used by another process."},
        {LockViolation, "The process cannot access the file because another process has locked a portion of the file."},
        {NotSupported, "The request is not supported."},
        {FileExists, "The file exists."},
        {InvalidParameter, "The parameter is incorrect."},
        {SemaphoreTimeout, "The semaphore timeout period has expired."},
        {InsufficientBuffer, "The data area passed to a system call is too small."},
        {Busy, "The requested resource is in use."},
        {AlreadyExists, "Cannot create a file when that file already exists."},
        {MoreData, "More data is available."},
        {WaitTimeout, "The wait operation timed out."},
        {NoMoreItems, "No more data is available."},
        {NotOwner, "Attempt to release mutex not owned by caller."},
        {IoDevice, "The request could not be performed because of an I/O device error."},
        {UserMappedFile, "The requested operation cannot be performed on a file with a user-mapped section open."},
        {ServiceExists, "The specified service already exists."},
        {ServiceDatabaseLocked, "The service database is locked."},
        {Timeout, "This operation returned because the timeout period expired."},
    }};
    // Each code appears once, so the first match is the only one; code 5, for example, stops at
    // AccessDenied.
    for (const auto& [number, text] : table)
    {
        if (number == code)
        {
            // The line ending is appended here rather than stored, so 5 yields "Access is denied."
            // followed by "\r\n".
            return std::string(text) + "\r\n";
        }
    }
    // An unknown code, such as 4, falls through to an empty string rather than an error.
    return std::string();
}

} // namespace Platform::SystemError
