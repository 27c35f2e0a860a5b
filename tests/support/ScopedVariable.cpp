/*
 * Sets an environment variable for one scope and keeps its earlier value, or its absence, to put
 * back in the destructor.
 */
#include "support/Variables.h"

#include "platform/Environment.h"

namespace TestSupport
{

ScopedVariable::ScopedVariable(const std::string& name, const std::optional<std::string>& value)
    : m_name(name), m_old(Platform::Environment::variable(name))
{
    setVariable(m_name, value);
}

ScopedVariable::~ScopedVariable()
{
    setVariable(m_name, m_old);
}

} // namespace TestSupport
