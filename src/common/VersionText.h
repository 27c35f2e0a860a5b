#pragma once

#include <string>

namespace Common
{

// Firmware version texts read as single-precision numbers, by one rule
// wherever versions are compared (SEP revisions, the minimum SEP firmware of a
// model, a controller's firmware version): the leading decimal number of the
// text (leadingDecimalNumber: no hexadecimal, infinity or not-a-number words,
// so "0x1F" reads 0 and "inf" and "nan" read 0); a text without a '.' and
// longer than two characters has its first two characters as the integer part
// ("0150" is 1.5, "12345" is 12.345, "150" is 15). Two versions are equal when
// they differ by less than 0.00001.
float versionTextToFloat(const std::string& text);
bool versionsEqual(float a, float b);
// a below b, and not equal to it.
bool versionLower(float a, float b);

} // namespace Common
