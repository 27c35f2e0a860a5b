/*
 * Builds a stamp from the platform clock's epoch seconds and its broken-down local time, and
 * prints the local part as colon-separated fields.
 */
#include "common/Time.h"

#include "platform/Clock.h"

#include <cstdio>

namespace Common
{

time::time() : m_value(Platform::Clock::epochSeconds())
{
    const Platform::Clock::LocalTime now = Platform::Clock::localTime();
    m_local.tm_sec = now.second;
    m_local.tm_min = now.minute;
    m_local.tm_hour = now.hour;
    m_local.tm_mday = now.day;
    // std::tm counts months from 0 and years from 1900; -1 in tm_isdst leaves daylight saving
    // unknown.
    m_local.tm_mon = now.month - 1;
    m_local.tm_year = now.year - 1900;
    m_local.tm_wday = now.weekday;
    m_local.tm_yday = now.yearDay;
    m_local.tm_isdst = -1;
}

time::time(const std::tm& local) : m_local(local) {}

std::string time::toString() const
{
    // The text of a 24-byte buffer: years beyond 9999 cut it short.
    constexpr std::size_t Width = 23;
    // A normal time gives 19 characters; the cut to Width only shortens a text with oversized
    // fields.
    char text[96];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d:%02d:%02d:%02d", m_local.tm_year + 1900,
                  m_local.tm_mon + 1, m_local.tm_mday, m_local.tm_hour, m_local.tm_min, m_local.tm_sec);
    return std::string(text).substr(0, Width);
}

} // namespace Common
