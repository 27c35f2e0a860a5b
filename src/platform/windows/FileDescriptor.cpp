/*
 * Writes a whole byte span to a C runtime descriptor, in one call.
 */
#include "platform/FileDescriptor.h"

#include <climits>
#include <io.h>

namespace Platform::FileDescriptor
{

bool write(int descriptor, std::span<const char> bytes)
{
    if (descriptor < 0 || bytes.size() > UINT_MAX)
    {
        return false;
    }
    const int written = ::_write(descriptor, bytes.data(), static_cast<unsigned>(bytes.size()));
    // A partial write counts as failure.
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
}

} // namespace Platform::FileDescriptor
