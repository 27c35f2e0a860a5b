#pragma once

#include <string>

namespace Common
{

// Full path of the host program's executable file, cut to 258 characters.
std::string getExecutablePath();

} // namespace Common
