#pragma once

#include <optional>
#include <string>

namespace Platform
{

// The process environment, as the host system's environment block answers.
namespace Environment
{
// Whether the text can name a variable: not empty, without '=' or a zero
// character.
inline bool isVariableName(const std::string& name)
{
    return !name.empty() && name.find('=') == std::string::npos && name.find('\0') == std::string::npos;
}

// The value of the variable; nothing when it is not set.
std::optional<std::string> variable(const std::string& name);
// Sets the variable for this process and the programs it starts; false when
// the name is not one a variable can have.
bool setVariable(const std::string& name, const std::string& value);
} // namespace Environment

} // namespace Platform
