#pragma once

#include <string>

namespace Platform
{

// Appends one argument to a Windows command line so that the C runtime of
// the started program splits it out again whole: quoted, with the
// backslashes before a quote (and before the closing quote) doubled and each
// quote escaped.
void appendQuotedArgument(std::wstring& line, const std::wstring& argument);

} // namespace Platform
