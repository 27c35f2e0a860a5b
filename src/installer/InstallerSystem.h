#pragma once

#include "xml/CStr.h"

#include <cstdint>
#include <optional>
#include <string>

// Small questions the installer code asks the system about itself: where the
// library is, files and free space, the system's edition and language.
//
// Paths are host paths (Platform::HostFiles names them on this machine).

// Keeps the library's module handle (as the loader gave it to the entry
// point) and answers it.
void* setModuleHandle(void* moduleHandle);
void* moduleHandle();
// The library's folder: its full path without the last separator and file
// name, at most capacity - 1 characters. Always 1; nothing copied without an
// output.
int getModulePath(CStr* out, std::size_t capacity);
// 1 when the path names an existing file that is not a folder; 0 for a path
// with an unpaired surrogate, which names no file.
int fileExists(const CStr& path);
// Free bytes available to the caller on the folder's volume, or on the
// system drive's root when no folder is given; 0 when the system cannot tell
// or the folder's name holds an unpaired surrogate.
std::uint64_t getFreeDiskSpace(const CStr* folder);
// The UTF-16 of a UTF-8 text (a bad sequence becomes U+FFFD); nothing when
// the text ends inside its first sequence, which leaves nothing to convert.
std::optional<CStr> wideText(const std::string& text);
// Whether the text converts to UTF-8: every surrogate paired.
bool pairedSurrogates(const std::u16string& text);
// The UTF-8 of a UTF-16 text; an unpaired surrogate becomes 0x1A, a character
// that no file or variable name holds.
std::string narrowText(const std::u16string& text);
// Replaces each %NAME% by the environment variable's value (empty when it
// cannot be converted); unknown names stay as written.
std::u16string expandEnvironment(const std::u16string& text);
// The edition mask of the running system from its product type and its
// second-server-release flag.
std::uint16_t getSystemEditionMask(std::uint32_t productType, bool secondRelease);
// "en", or "fr", "es", "de", "it", "ja" for the language of the user's
// interface.
CStr getSystemLanguage();
// The language identifier of a language code (sublanguage 2).
std::uint16_t languageIdentifier(const CStr& code);
// 1 when the "ProductSuite" list of the local machine's product options
// holds the name.
int hasProductSuite(const std::string& suiteName);
// 1 when the running system carries the terminal-services suite; 0 below
// version 5, on a system of another family, or when the system cannot tell.
int isTerminalServicesSuite();
// 1 when the health driver's device opens.
int isHealthDriverPresent();
// Runs the program the command line names and waits up to the milliseconds
// for it: 1 started (exit code its exit code, or -1 when it still runs or
// was not waited for), 0 not started. The command line begins with the
// program's full path in double quotes, which must name an existing file;
// the rest are its arguments (blank-separated, double quotes grouping). It
// runs in the folder when one is given. A command line or folder with an
// unpaired surrogate starts nothing.
int runProcessAndWait(const CStr* commandLine, const CStr* folder, std::int32_t* exitCode,
                      std::uint32_t milliseconds);
// Splits a text at any of the delimiters like the C runtime's wide
// tokenizer: a text starts a new walk, null continues the previous one
// (per thread). Null when no token is left.
const char16_t* wideTokenize(char16_t* text, const char16_t* delimiters);
// Position of the last occurrence of the character; null when absent.
const char16_t* wideFindLast(const char16_t* text, char16_t character);
