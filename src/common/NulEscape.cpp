/*
 * Copies the text byte by byte, writing each NUL as a backslash followed by '0'.
 */
#include "common/NulEscape.h"

namespace Common
{

std::string escapeNul(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c == '\0')
        {
            out += "\\0";
        }
        else
        {
            out += c;
        }
    }
    return out;
}

} // namespace Common
