/*
 * Reads and writes the JSON file that carries firmware revisions between runs of a simulated
 * machine. Loading tells apart three cases: no readable file gives an empty map, a folder or a
 * document of the wrong shape gives nothing, and otherwise the string revisions come back. Saving
 * writes both the revisions and the SEP revisions to a sibling ".tmp" file and then puts it in
 * place of the target. On any failure it removes the temporary file and returns the reason as
 * text.
 */
#include "platform/sim/StateFile.h"

#include "platform/HostFiles.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

namespace Platform::Sim
{

std::optional<StateFile::Revisions> StateFile::loadRevisions(const std::string& path)
{
    Revisions revisions;
    std::error_code error;
    // The `error_code` overload does not throw; if the check itself fails it returns false and the
    // open below decides.
    if (std::filesystem::is_directory(path, error))
    {
        // There, but no state: a POSIX system opens a folder as a file and
        // fails the read, Windows refuses the open.
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in)
    {
        // A missing or unreadable file is not an error: the machine starts with no saved changes.
        return revisions;
    }
    nlohmann::json document;
    try
    {
        // With exceptions switched off, malformed JSON gives a discarded value, not an object; the
        // shape check below turns that into nothing.
        document = nlohmann::json::parse(in, nullptr, false);
    }
    catch (const std::exception&)
    {
        // The read itself fails: nothing to read state from.
        return std::nullopt;
    }
    if (!document.is_object() || !document.contains("revisions") || !document["revisions"].is_object())
    {
        return std::nullopt;
    }
    for (const auto& [id, value] : document["revisions"].items())
    {
        // Entries whose value is not a string are skipped without failing the whole load.
        if (value.is_string())
        {
            revisions[id] = value.get<std::string>();
        }
    }
    return revisions;
}

std::optional<std::string> StateFile::saveRevisions(const std::string& path, const Revisions& revisions,
                                                    const Revisions& seps)
{
    nlohmann::json document;
    document["revisions"] = nlohmann::json::object();
    for (const auto& [id, revision] : revisions)
    {
        document["revisions"][id] = revision;
    }
    document["seps"] = nlohmann::json::object();
    for (const auto& [id, revision] : seps)
    {
        document["seps"][id] = revision;
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out)
        {
            return "cannot create " + temporary + ": " + std::strerror(errno);
        }
        out << document.dump(2) << '\n';
        // Closing flushes the stream, so a failed write surfaces in the state check that follows.
        out.close();
        if (!out)
        {
            std::remove(temporary.c_str());
            return "cannot write " + temporary;
        }
    }
    if (!HostFiles::replaceLocalFile(temporary, path))
    {
        // The reason is taken before `std::remove`, which may change `errno` itself.
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return "cannot replace it with " + temporary + ": " + reason;
    }
    return std::nullopt;
}

} // namespace Platform::Sim
