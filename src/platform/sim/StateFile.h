#pragma once

#include <map>
#include <optional>
#include <string>

namespace Platform::Sim
{

// The file in which a simulated machine keeps what a flash changed between
// runs, and shows every SEP's revision as it stands: a JSON object
// {"revisions": {"<device id>": "<firmware revision>"},
//  "seps": {"<SEP id>": "<firmware revision>"}}. Only "revisions" is read
// back; "seps" is for the reader.
class StateFile
{
public:
    using Revisions = std::map<std::string, std::string>;

    // The revisions saved in the file; empty when it does not exist or
    // cannot be opened; nothing when it is there but holds no state (a file
    // that should then be left as it is).
    static std::optional<Revisions> loadRevisions(const std::string& path);
    // Writes the file anew (through a temporary file that then replaces it,
    // so a reader never sees half of it). Why it cannot be written, or
    // nothing when it is written.
    static std::optional<std::string> saveRevisions(const std::string& path, const Revisions& revisions,
                                                    const Revisions& seps);
};

} // namespace Platform::Sim
