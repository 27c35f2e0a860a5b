#pragma once

#include <optional>
#include <string>

namespace Platform
{

// The process environment, as the host system's environment block answers.
namespace Environment
{
// The value of the variable; nothing when it is not set.
std::optional<std::string> variable(const std::string& name);
// Sets the variable for this process and the programs it starts; false when
// the name is not one a variable can have.
bool setVariable(const std::string& name, const std::string& value);
} // namespace Environment

} // namespace Platform
