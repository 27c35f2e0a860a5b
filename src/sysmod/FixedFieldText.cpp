/*
 * Turns a fixed-length, possibly unterminated character field into a string that stops at its
 * first zero.
 */
#include "sysmod/FixedFieldText.h"

#include <algorithm>

std::string fixedFieldToString(const char* characters, std::size_t length)
{
    if (characters == nullptr)
    {
        return std::string();
    }
    const char* end = std::find(characters, characters + length, '\0');
    return std::string(characters, end);
}
