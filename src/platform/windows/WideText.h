#pragma once

#include <string>
#include <string_view>

// Texts between the system's UTF-8 and the UTF-16 of the Windows calls.
namespace Platform::WideText
{
// Invalid UTF-8 becomes U+FFFD.
std::wstring fromUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view text);
} // namespace Platform::WideText
