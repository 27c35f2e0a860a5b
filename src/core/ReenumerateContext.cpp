/*
 * Holds one run's phase and named texts in an ordered map; lookups never insert.
 */
#include "core/ReenumerateContext.h"

namespace Core
{

ReenumerateContext::ReenumerateContext(int phase) : m_phase(phase) {}

Common::shared_ptr<ReenumerateContext> ReenumerateContext::defaultContext()
{
    // Built once, on the first call, under C++ static initialisation; a value set on it is seen by
    // every holder of the default.
    static const Common::shared_ptr<ReenumerateContext> context(new ReenumerateContext(PHASE_TOP_DOWN));
    return context;
}

void ReenumerateContext::setValue(const std::string& name, const std::string& text)
{
    // Overwrites any earlier text of the same name.
    m_values[name] = text;
}

std::string ReenumerateContext::getValue(const std::string& name) const
{
    // find rather than operator[], so looking up an absent name leaves the map unchanged.
    auto found = m_values.find(name);
    return found == m_values.end() ? std::string() : found->second;
}

bool ReenumerateContext::hasValue(const std::string& name) const
{
    return m_values.find(name) != m_values.end();
}

} // namespace Core
