/*
 * Asks the platform for the host program's path and truncates it to MaxPathLength characters.
 */
#include "common/ExecutablePath.h"

#include "platform/Process.h"

namespace Common
{

namespace
{
constexpr std::size_t MaxPathLength = 258;
}

std::string getExecutablePath()
{
    std::string path = Platform::Process::hostProgramPath();
    if (path.size() > MaxPathLength)
    {
        path.resize(MaxPathLength);
    }
    return path;
}

} // namespace Common
