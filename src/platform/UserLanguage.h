#pragma once

#include <string>

namespace Platform
{

// The language the user's interface is shown in.
namespace UserLanguage
{
// Its ISO 639 code in lower case ("en", "fr"); empty when the system names
// none. On Windows the user's default interface language; elsewhere the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as
// "ll_CC.charset@modifier" ("C" and "POSIX" name none).
std::string code();
} // namespace UserLanguage

} // namespace Platform
