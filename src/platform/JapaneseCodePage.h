#pragma once

#include <cstdint>
#include <optional>

namespace Platform
{

// The host system's Japanese code page (the variant of Shift_JIS its files
// are written in).
namespace JapaneseCodePage
{
// The Unicode character of a two-byte character, its lead byte then its
// trail byte; nothing when the pair is not a character of the code page.
std::optional<char32_t> character(std::uint8_t lead, std::uint8_t trail);
} // namespace JapaneseCodePage

} // namespace Platform
