#pragma once

#include <cstdarg>
#include <string>

namespace util
{

// printf-style formatting into a text of exactly the formatted length (no
// length limit). A formatting error gives the empty text.
std::string vformat(const char* format, va_list arguments);

std::string format(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

} // namespace util
