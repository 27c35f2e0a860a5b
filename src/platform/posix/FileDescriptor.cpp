/*
 * Writes a span of bytes to a POSIX descriptor in a single write call.
 */
#include "platform/FileDescriptor.h"

#include <unistd.h>

namespace Platform::FileDescriptor
{

bool write(int descriptor, std::span<const char> bytes)
{
    if (descriptor < 0)
    {
        return false;
    }
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    // A short write counts as failure, and nothing is retried.
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
}

} // namespace Platform::FileDescriptor
