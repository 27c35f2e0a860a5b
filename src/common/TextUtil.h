#pragma once

#include <cstdint>
#include <span>
#include <string>

// Small text helpers: trimming, case, C strings, version texts.

namespace Common
{

// True for a white-space character of the C library or the zero character.
bool isSpaceOrNul(char c);

// Copies without the leading, trailing, or both, characters for which
// isSpaceOrNul is true.
std::string trimLeft(const std::string& text);
std::string trimRight(const std::string& text);
std::string trim(const std::string& text);

// A copy with every character passed through the C library's upper-case
// conversion.
std::string toUpper(const std::string& text);

// A copy of a C string; a null pointer gives the empty text.
std::string cstrToString(const char* text);

// Exchanges two texts.
void swap(std::string& a, std::string& b);

// The ASCII digits and dots among the bytes, in order; every other byte is
// skipped. At most the first 65535 bytes are read (the count is taken modulo
// 65536), as the revision fields it reads are short.
std::string versionFromBytes(std::span<const std::uint8_t> bytes);

} // namespace Common

namespace util
{

// A copy without leading and trailing blanks (' ' only; tabs and zero
// characters stay).
std::string trim(const std::string& text);

} // namespace util
