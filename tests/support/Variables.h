#pragma once

#include <optional>
#include <string>

namespace TestSupport
{

// Sets the process's environment variable, or removes it when there is no
// value; the C runtime and the system's own environment read the same.
void setVariable(const std::string& name, const std::optional<std::string>& value);

// An environment variable set or removed for the lifetime of the object,
// then put back as it was.
class ScopedVariable
{
public:
    ScopedVariable(const std::string& name, const std::optional<std::string>& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace TestSupport
