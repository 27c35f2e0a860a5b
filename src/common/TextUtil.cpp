/*
 * Text helpers working on copies: the Common trims stop at characters isSpaceOrNul accepts,
 * toUpper maps each byte, versionFromBytes filters bytes, and util::trim strips only blanks.
 */
#include "common/TextUtil.h"

#include <cctype>
#include <utility>

namespace Common
{

bool isSpaceOrNul(char c)
{
    // The cast keeps bytes above 127 from reaching isspace as negative values.
    return c == '\0' || std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string trimLeft(const std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && isSpaceOrNul(text[first]))
    {
        ++first;
    }
    return text.substr(first);
}

std::string trimRight(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && isSpaceOrNul(text[end - 1]))
    {
        --end;
    }
    return text.substr(0, end);
}

std::string trim(const std::string& text)
{
    // Right first, then left; a text of only such characters becomes empty.
    return trimLeft(trimRight(text));
}

std::string toUpper(const std::string& text)
{
    std::string upper(text);
    for (char& c : upper)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

std::string cstrToString(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

void swap(std::string& a, std::string& b)
{
    a.swap(b);
}

std::string versionFromBytes(std::span<const std::uint8_t> bytes)
{
    // E.g. 70000 bytes give a count of 4464, so only those are read.
    const std::size_t count = bytes.size() % 65536;
    std::string version;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t byte = bytes[i];
        if ((byte >= '0' && byte <= '9') || byte == '.')
        {
            version.push_back(static_cast<char>(byte));
        }
    }
    return version;
}

} // namespace Common

namespace util
{

std::string trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // All blanks, or an empty text, gives npos and the empty text.
    if (first == std::string::npos)
    {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(' ');
    // E.g. "  ab " gives first 2, last 3, length 2: "ab".
    return text.substr(first, last - first + 1);
}

} // namespace util
