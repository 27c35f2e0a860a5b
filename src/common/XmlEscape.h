#pragma once

#include <string>

namespace Common
{

// The text with the XML markup characters &, <, >, " and ' written as
// character references, so that it can stand in element text and in quoted
// attribute values. The control characters XML cannot carry, not even as
// references, are written as escapes: a NUL as "\0", any other below 0x20
// but tab, line feed and carriage return as "\x" and two upper-case
// hexadecimal digits.
std::string xmlEscape(const std::string& text);

} // namespace Common
