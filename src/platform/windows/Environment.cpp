#include "platform/Environment.h"

#include "platform/windows/WideText.h"

#include <cstdlib>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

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
    const std::wstring wideName = WideText::fromUtf8(name);
    std::wstring value(64, L'\0');
    for (;;)
    {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length =
            ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0)
        {
            // An empty variable is set; a missing one leaves this error.
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            {
                return std::nullopt;
            }
            return std::string();
        }
        if (length < value.size())
        {
            value.resize(length);
            return WideText::toUtf8(value);
        }
        // Too small: the length is the room the value needs.
        value.resize(length);
    }
}

bool setVariable(const std::string& name, const std::string& value)
{
    if (!isVariableName(name) || value.find('\0') != std::string::npos)
    {
        return false;
    }
    // The C runtime's copy of the environment and the process's own both
    // take the value.
    return ::_wputenv_s(WideText::fromUtf8(name).c_str(), WideText::fromUtf8(value).c_str()) == 0;
}

} // namespace Environment
} // namespace Platform
