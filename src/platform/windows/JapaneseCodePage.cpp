/*
 * Converts one two-byte character of the Japanese code page to a Unicode code point. It returns
 * nothing when the system refuses the pair or yields anything but one whole character.
 */
#include "platform/JapaneseCodePage.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform::JapaneseCodePage
{
namespace
{

constexpr UINT Japanese = 932;

} // namespace

std::optional<char32_t> character(std::uint8_t lead, std::uint8_t trail)
{
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t units[2] = {};
    const int count = ::MultiByteToWideChar(Japanese, MB_ERR_INVALID_CHARS, bytes, 2, units, 2);
    // A single unit counts only if it is not a lone surrogate.
    if (count == 1 && (units[0] < 0xD800 || units[0] > 0xDFFF))
    {
        return static_cast<char32_t>(units[0]);
    }
    // Two surrogate units combine into one point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    if (count == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
    {
        return static_cast<char32_t>(0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00));
    }
    return std::nullopt;
}

} // namespace Platform::JapaneseCodePage
