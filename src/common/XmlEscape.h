#pragma once

#include <string>

namespace Common
{

// The text with the XML markup characters &, <, >, " and ' written as
// character references, so that it can stand in element text and in quoted
// attribute values.
std::string xmlEscape(const std::string& text);

} // namespace Common
