#pragma once

#include <cstdint>
#include <string>

namespace error
{

// The operating system's message for an error number, without its trailing
// line breaks, blanks and dots; "Error <n>" when the system has no message.
std::string systemErrorText(std::uint32_t systemError);

} // namespace error
