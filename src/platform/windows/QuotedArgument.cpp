/*
 * Wraps one argument in quotes, so that a\"b is appended as "a\\\"b".
 */
#include "platform/windows/QuotedArgument.h"

namespace Platform
{

void appendQuotedArgument(std::wstring& line, const std::wstring& argument)
{
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument)
    {
        // Backslashes are held back until the next character shows whether a quote follows them.
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        if (c == L'"')
        {
            line.append(backslashes * 2 + 1, L'\\');
        }
        else
        {
            line.append(backslashes, L'\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

} // namespace Platform
