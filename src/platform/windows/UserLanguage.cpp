#include "platform/UserLanguage.h"

#include "platform/windows/WideText.h"

#include <algorithm>
#include <cwctype>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform
{
namespace UserLanguage
{

std::string code()
{
    const LANGID language = ::GetUserDefaultUILanguage();
    // The code has at most eight characters and its zero.
    WCHAR name[9] = {};
    const int length =
        ::GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SISO639LANGNAME, name, std::size(name));
    if (length <= 1)
    {
        return std::string();
    }
    std::wstring text(name, static_cast<std::size_t>(length - 1));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
    return WideText::toUtf8(text);
}

} // namespace UserLanguage
} // namespace Platform
