/*
 * Keeps the controller mask in one function-local static guarded by a mutex, so every static
 * method of AllowedControllerMask reads or replaces the same type and name list, and a reader sees
 * either the whole old mask or the whole new one.
 */
#include "operations/write/AllowedControllerMask.h"

#include "core/vocabulary/AttributeValues.h"

#include <mutex>

namespace Operations
{

namespace
{

struct Mask
{
    std::mutex m_mutex;
    std::string m_type = ATTR_VALUE_MASK_TYPE_DISABLED;
    Common::StringList m_names{false};
};

Mask& mask()
{
    // Built on the first call; C++ makes the construction of a function-local static thread-safe.
    static Mask instance;
    return instance;
}

} // namespace

bool AllowedControllerMask::isAllowed(const std::string& name)
{
    Mask& m = mask();
    std::lock_guard lock(m.m_mutex);
    const bool listed = m.m_names.contains(name);
    if (m.m_type == ATTR_VALUE_MASK_TYPE_ENABLED)
    {
        return listed;
    }
    // A type that is neither ENABLED nor DISABLED lets no name through, listed or not.
    return m.m_type == ATTR_VALUE_MASK_TYPE_DISABLED && !listed;
}

void AllowedControllerMask::replace(const std::string& maskType, const Common::StringList& names)
{
    Mask& m = mask();
    std::lock_guard lock(m.m_mutex);
    m.m_type = maskType;
    m.m_names.clear();
    for (const std::string& name : names)
    {
        m.m_names.add(name);
    }
}

std::string AllowedControllerMask::maskType()
{
    Mask& m = mask();
    std::lock_guard lock(m.m_mutex);
    return m.m_type;
}

bool AllowedControllerMask::lists(const std::string& name)
{
    Mask& m = mask();
    std::lock_guard lock(m.m_mutex);
    return m.m_names.contains(name);
}

} // namespace Operations
