#pragma once

#include <string>
#include <string_view>

namespace Platform::Sim
{

// UTF-16 of a UTF-8 text (the model's texts); a byte that does not start a
// valid sequence becomes U+FFFD.
std::u16string widen(std::string_view text);
// UTF-8 of a wide text up to its first zero unit; an unpaired surrogate
// becomes U+FFFD.
std::string narrow(std::u16string_view text);

} // namespace Platform::Sim
