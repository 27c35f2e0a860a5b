/*
 * Works out the interface language code from the POSIX locale variables.
 */
#include "platform/UserLanguage.h"

#include "platform/Environment.h"

#include <algorithm>
#include <cctype>

namespace Platform
{
namespace UserLanguage
{

std::string code()
{
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        // An unset variable and an empty one both move on to the next name.
        locale = Environment::variable(name).value_or("");
        if (!locale.empty())
        {
            break;
        }
    }
    // Cut at the first '_', '.' or '@': "en_US.UTF-8" gives "en"; "fr" has none, so npos keeps it
    // whole.
    std::string language = locale.substr(0, locale.find_first_of("_.@"));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "C.UTF-8" becomes "c", so it too names no language.
    return language == "c" || language == "posix" ? std::string() : language;
}

} // namespace UserLanguage
} // namespace Platform
