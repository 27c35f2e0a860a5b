#include "platform/HostFileDescriptor.h"

#include <unistd.h>

namespace Platform::HostFileDescriptor
{

bool write(int descriptor, std::span<const char> bytes)
{
    if (descriptor < 0)
    {
        return false;
    }
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
}

bool writeToSystemFile(int descriptor, std::span<const char> bytes)
{
    // A descriptor is the system's own: its write takes no lock of the C
    // library's.
    return write(descriptor, bytes);
}

} // namespace Platform::HostFileDescriptor
