#include "platform/HostFileDescriptor.h"

#include <climits>
#include <io.h>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform::HostFileDescriptor
{

bool write(int descriptor, std::span<const char> bytes)
{
    if (descriptor < 0 || bytes.size() > UINT_MAX)
    {
        return false;
    }
    const int written = ::_write(descriptor, bytes.data(), static_cast<unsigned>(bytes.size()));
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
}

bool writeToSystemFile(int descriptor, std::span<const char> bytes)
{
    if (descriptor < 0 || bytes.size() > MAXDWORD)
    {
        return false;
    }
    // The runtime's table of descriptors is read without its lock.
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
    {
        return false;
    }
    // The runtime moves to the end before each write to a descriptor opened
    // for appending; a console or a pipe has no end to move to, and the
    // move then fails harmlessly.
    LARGE_INTEGER nowhere{};
    ::SetFilePointerEx(file, nowhere, nullptr, FILE_END);
    DWORD written = 0;
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
           written == bytes.size();
}

} // namespace Platform::HostFileDescriptor
