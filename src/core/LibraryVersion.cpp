/*
 * Returns the library's fixed version parts and date as constants.
 */
#include "core/LibraryVersion.h"

namespace Core
{

std::uint8_t getMajorVersion()
{
    return 3;
}

std::uint8_t getMinorVersion()
{
    return 35;
}

std::uint8_t getBuildNumber()
{
    return 14;
}

std::uint8_t getRevision()
{
    return 0;
}

std::string getLibraryDate()
{
    return "2018-07-30";
}

} // namespace Core
