#pragma once

#include <cstddef>
#include <span>
#include <string>

// Small texts of the engine's messages.

// The text without the prefix when it begins with the whole prefix (and
// removed set), else the text unchanged (and removed cleared).
std::string stripPrefix(const std::string& text, const std::string& prefix, bool* removed = nullptr);

// A status value of the vocabulary as a reader takes it: without its
// prefix, in lower case, words apart ("ATTR_VALUE_STATUS_COMMUNICATION_FAILED"
// is "communication failed").
std::string statusDisplayText(const std::string& status);

// The current local time formatted with the C library's strftime; the empty
// text when the format yields nothing.
std::string formatLocalTime(const char* format);
// The same into the caller's buffer, terminated: its length, 0 (an empty
// text) when the format yields nothing or more than the buffer holds. It
// allocates nothing.
std::size_t formatLocalTime(const char* format, std::span<char> buffer);

// The current local date and time as the run's final line shows it
// ("%d %b %Y - %X").
std::string formatLocalDate();

// The expected length of a flash, as the flash messages give it.
std::string flashDurationText();

// "HH:MM:SS.mmm  " of the current local time (the hour padded to two
// places, two blanks at the end): 14 characters.
std::string timestampText();
