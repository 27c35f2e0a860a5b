#pragma once

#include "xml/CStr.h"

#include <cstdint>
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
// 1 when the path names an existing file that is not a folder.
int fileExists(const CStr& path);
// Free bytes available to the caller on the folder's volume, or on the
// system drive's root when no folder is given; 0 when the system cannot tell.
std::uint64_t getFreeDiskSpace(const CStr* folder);
// The edition mask of the running system from its product type and its
// second-server-release flag.
std::uint16_t getSystemEditionMask(std::uint32_t productType, bool secondRelease);
// "en", or "fr", "es", "de", "it", "ja" for the language of the system's
// default locale.
CStr getSystemLanguage();
// The language identifier of a language code (sublanguage 2).
std::uint16_t languageIdentifier(const CStr& code);
// The host system's suite and health-driver queries. Nothing here carries
// product suites, terminal services or the health driver: each answers 0.
int hasProductSuite(const std::string& suiteName);
int isTerminalServicesSuite();
int isHealthDriverPresent();
// Splits a text at any of the delimiters like the C runtime's wide
// tokenizer: a text starts a new walk, null continues the previous one
// (per thread). Null when no token is left.
const char16_t* wideTokenize(char16_t* text, const char16_t* delimiters);
// Position of the last occurrence of the character; null when absent.
const char16_t* wideFindLast(const char16_t* text, char16_t character);
