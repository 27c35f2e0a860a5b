#pragma once

#include <mutex>
#include <utility>

namespace Platform
{

// A value that threads replace and read whole, each under the value's own
// lock; a reader gets a copy.
template <class T>
class LockedValue
{
public:
    void set(T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_value = std::move(value);
    }

    T get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

} // namespace Platform
