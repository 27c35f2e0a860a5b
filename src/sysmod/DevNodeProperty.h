#pragma once

#include "platform/HostSystem.h"

#include <string>
#include <string_view>

namespace Interface::SysMod
{

// UTF-8 text of a wide text up to its first zero unit; empty when the wide
// text is not valid UTF-16 (an unpaired surrogate).
std::string wideToUtf8(std::u16string_view text);
// Wide text of a UTF-8 text; a byte sequence that is not UTF-8 becomes '?'.
std::u16string utf8ToWide(std::string_view text);

// A text property of a device node, up to its first terminator (for a list
// of texts: its first text), in UTF-8; empty when the read fails.
std::string readDevNodeProperty(Platform::DevNode node, const Platform::DevicePropertyKey& key);
// The same for a property of a device interface.
std::string readInterfaceProperty(const std::u16string& interfacePath,
                                  const Platform::DevicePropertyKey& key);

} // namespace Interface::SysMod
