/*
 * Reads one environment variable through the platform layer; a variable that is set but empty
 * counts as unset.
 */
#include "engine/EnvironmentText.h"

#include "platform/Environment.h"

std::string getEnvironmentText(const std::string& name, const std::string& defaultText)
{
    const auto value = Platform::Environment::variable(name);
    return value && !value->empty() ? *value : defaultText;
}
