#pragma once

#include "platform/SystemSetup.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Sim
{

// The simulated host's reader of setup information files, answering as the
// system's setup functions do: UTF-16 with its byte-order mark, else UTF-8
// (a byte-order mark skipped); sections in file order; a line's key and its
// fields split at commas outside quotes, quotes removed, "%name%" replaced
// by the "Strings" section's value and "%id%" by the directory id's folder;
// a field ends at a zero character, as the system's texts do; a ';' outside
// quotes starts a comment; a line ending in a backslash goes on in the next.
// A header that appears again (in any case) goes on with the section it
// began; a line without "=" that holds one field has it as its key too.
class InfReader
{
public:
    // 0; 2 when there is no such file; 13 when it cannot be read (too large,
    // or its text ends inside a UTF-8 sequence).
    static std::uint32_t read(const std::string& hostPath, std::vector<InfSection>& sections);
    static std::vector<InfSection> parse(const std::u16string& text);
};

} // namespace Platform::Sim
