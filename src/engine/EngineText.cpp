/*
 * Formats the engine's message texts from the platform clock and the vocabulary's status names.
 * The time functions read the clock on each call, and the string form of formatLocalTime goes
 * through the buffer form.
 */
#include "engine/EngineText.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace
{

constexpr unsigned int FlashDurationMinutes = 15;

// Converts the platform's calendar fields into the C library's tm, where years count from 1900 and
// months from 0; -1 leaves daylight saving unknown.
std::tm localTm()
{
    const Platform::Clock::LocalTime now = Platform::Clock::localTime();
    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    local.tm_wday = now.weekday;
    local.tm_yday = now.yearDay;
    local.tm_isdst = -1;
    return local;
}

} // namespace

std::string stripPrefix(const std::string& text, const std::string& prefix, bool* removed)
{
    // A text shorter than the prefix compares unequal, so it comes back whole.
    const bool found = text.compare(0, prefix.size(), prefix) == 0;
    if (removed != nullptr)
    {
        *removed = found;
    }
    return found ? text.substr(prefix.size()) : text;
}

std::string statusDisplayText(const std::string& status)
{
    bool removed = false;
    std::string text = stripPrefix(status, "ATTR_VALUE_STATUS_", &removed);
    if (!removed)
    {
        // Falls back to the shorter prefix on the original status: "ATTR_VALUE_FOO_BAR" becomes
        // "foo bar".
        text = stripPrefix(status, "ATTR_VALUE_");
    }
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c == '_' ? ' ' : static_cast<char>(std::tolower(c)); });
    return text;
}

std::string formatLocalTime(const char* format)
{
    // Texts of 100 characters or more come out empty.
    char buffer[100];
    return std::string(buffer, formatLocalTime(format, buffer));
}

std::size_t formatLocalTime(const char* format, std::span<char> buffer)
{
    if (buffer.empty())
    {
        return 0;
    }
    const std::tm local = localTm();
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &local);
    // strftime leaves a buffer too short for the text undefined: it is made
    // empty.
    buffer[length] = '\0';
    return length;
}

std::string formatLocalDate()
{
    return formatLocalTime("%d %b %Y - %X");
}

std::string flashDurationText()
{
    // Gives "15 minutes".
    return std::to_string(FlashDurationMinutes) + " minutes";
}

std::string timestampText()
{
    const Platform::Clock::LocalTime now = Platform::Clock::localTime();
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof(buffer), "%2d:%02d:%02d.%03d  ", now.hour, now.minute,
                                     now.second, now.millisecond);
    if (length <= 0)
    {
        // On a formatting error, 14 blanks keep the width of a normal timestamp.
        return std::string(14, ' ');
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}
