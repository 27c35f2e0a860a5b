#pragma once

#include <cstddef>
#include <string>

// The characters of a fixed-size text field before its first zero character,
// or all `length` of them when it has none. A null pointer gives the empty
// text.
std::string fixedFieldToString(const char* characters, std::size_t length);
