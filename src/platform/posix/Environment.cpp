/*
 * Reads and sets this process's environment variables through the C library; any name
 * isVariableName refuses gives no value or a failed set.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace Platform
{
namespace Environment
{

std::optional<std::string> variable(const std::string& name)
{
    if (!isVariableName(name))
    {
        return std::nullopt;
    }
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
    {
        return std::nullopt;
    }
    // The text is copied at once, as a later setenv may change what getenv's pointer shows.
    return std::string(value);
}

bool setVariable(const std::string& name, const std::string& value)
{
    // A value holding a zero byte is refused, since c_str would cut it there; the 1 makes setenv
    // replace a value already set.
    return isVariableName(name) && value.find('\0') == std::string::npos &&
           ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

} // namespace Environment
} // namespace Platform
