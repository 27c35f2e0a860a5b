/*
 * Formats printf-style text in two passes: one measures the length, one writes into a text of that
 * size.
 */
#include "common/Format.h"

#include <cstdio>

namespace util
{

std::string vformat(const char* format, va_list arguments)
{
    if (format == nullptr)
    {
        return std::string();
    }
    va_list measure;
    // Each pass consumes a va_list, so each works on its own copy.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    va_list write;
    va_copy(write, arguments);
    // The +1 leaves room for vsnprintf's terminating zero, which std::string already reserves past
    // size().
    const int written = std::vsnprintf(text.data(), text.size() + 1, format, write);
    va_end(write);
    if (written != length)
    {
        return std::string();
    }
    return text;
}

std::string format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = vformat(format, arguments);
    va_end(arguments);
    return text;
}

} // namespace util
