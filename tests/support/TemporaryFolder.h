#pragma once

#include <filesystem>
#include <string>

namespace TestSupport
{

// A new, empty folder in the system's temporary folder, its name the prefix
// and a random part; only this user may enter it where the system has such
// permissions. Throws std::filesystem::filesystem_error when none can be
// made.
std::filesystem::path makeTemporaryFolder(const std::string& prefix);

} // namespace TestSupport
