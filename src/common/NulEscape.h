#pragma once

#include <string>
#include <string_view>

namespace Common
{

// The text with each NUL byte written as the two characters "\0", for
// writers that pass texts on as C strings (the log lines), where a NUL would
// end the text early. Every other byte is kept.
std::string escapeNul(std::string_view text);

} // namespace Common
