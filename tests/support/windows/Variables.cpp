#include "support/Variables.h"

#include "platform/windows/WideText.h"

#include <cstdlib>

#include <windows.h>

namespace TestSupport
{

void setVariable(const std::string& name, const std::optional<std::string>& value)
{
    // The C runtime's copy and the process's own environment both change; an
    // empty value removes the variable, so an empty one cannot be set here.
    const std::wstring wideName = Platform::WideText::fromUtf8(name);
    const std::wstring wideValue = value ? Platform::WideText::fromUtf8(*value) : std::wstring();
    ::_wputenv_s(wideName.c_str(), wideValue.c_str());
    ::SetEnvironmentVariableW(wideName.c_str(), value ? wideValue.c_str() : nullptr);
}

} // namespace TestSupport
