#pragma once

#include "common/Convertible.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace Common
{

// A moment of the system clock with its broken-down local time, as event
// records stamp it. Its text is "YYYY:MM:DD:hh:mm:ss".
class time : public Convertible
{
public:
    // Now.
    time();
    // The given local time; the seconds since the epoch are left at 0.
    explicit time(const std::tm& local);

    std::string toString() const override;

    std::int64_t value() const { return m_value; }
    const std::tm& local() const { return m_local; }

private:
    std::int64_t m_value = 0;
    std::tm m_local{};
};

} // namespace Common
