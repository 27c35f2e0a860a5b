/*
 * Converts text between UTF-8 and UTF-16 in two passes of the system call: the first learns the
 * output length, the second fills a string of exactly that size.
 */
#include "platform/windows/WideText.h"

#include <climits>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform::WideText
{

std::wstring fromUtf8(std::string_view text)
{
    // Empty input, or input longer than the int length the calls take, gives an empty string
    // without calling the system.
    if (text.empty() || text.size() > INT_MAX)
    {
        return std::wstring();
    }
    const int bytes = static_cast<int>(text.size());
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
    // A zero or negative length means the call failed, and that too gives an empty string.
    if (units <= 0)
    {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide.data(), units);
    return wide;
}

std::string toUtf8(std::wstring_view text)
{
    if (text.empty() || text.size() > INT_MAX)
    {
        return std::string();
    }
    const int units = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
    {
        return std::string();
    }
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), units, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

} // namespace Platform::WideText
