#pragma once

#include <string>

// The value of the environment variable, or the default when it is not set or
// empty.
std::string getEnvironmentText(const std::string& name, const std::string& defaultText);
