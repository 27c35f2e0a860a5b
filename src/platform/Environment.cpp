#include "platform/Environment.h"

#include <cstdlib>

namespace Platform
{
namespace Environment
{

std::optional<std::string> variable(const std::string& name)
{
    // A name with '=' or a zero character names no variable.
    if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos)
    {
        return std::nullopt;
    }
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
    {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace Environment
} // namespace Platform
