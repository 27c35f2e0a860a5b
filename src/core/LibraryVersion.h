#pragma once

#include <cstdint>
#include <string>

namespace Core
{

// The library's version, 3.35.14.0, and its date. The root device reports
// them in ATTR_NAME_VORPMOD_VERSION and every re-enumeration logs them.
std::uint8_t getMajorVersion();
std::uint8_t getMinorVersion();
std::uint8_t getBuildNumber();
std::uint8_t getRevision();
std::string getLibraryDate();

} // namespace Core
