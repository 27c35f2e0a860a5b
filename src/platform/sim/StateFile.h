#pragma once

#include <map>
#include <string>

namespace Platform::Sim
{

// The file in which a simulated machine keeps what a flash changed between
// runs: a JSON object {"revisions": {"<device id>": "<firmware revision>"}}.
class StateFile
{
public:
    // The revisions saved in the file; empty when it does not exist or
    // cannot be read.
    static std::map<std::string, std::string> loadRevisions(const std::string& path);
    // Writes the file anew (through a temporary file and a rename, so a
    // reader never sees half of it). False when it cannot be written.
    static bool saveRevisions(const std::string& path, const std::map<std::string, std::string>& revisions);
};

} // namespace Platform::Sim
