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
} // namespace Environment

} // namespace Platform
