#include "platform/sim/StateFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace Platform::Sim
{

std::optional<StateFile::Revisions> StateFile::loadRevisions(const std::string& path)
{
    Revisions revisions;
    std::ifstream in(path);
    if (!in)
    {
        return revisions;
    }
    nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (!document.is_object() || !document.contains("revisions") || !document["revisions"].is_object())
    {
        return std::nullopt;
    }
    for (const auto& [id, value] : document["revisions"].items())
    {
        if (value.is_string())
        {
            revisions[id] = value.get<std::string>();
        }
    }
    return revisions;
}

bool StateFile::saveRevisions(const std::string& path, const Revisions& revisions, const Revisions& seps)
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
            return false;
        }
        out << document.dump(2) << '\n';
        if (!out)
        {
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace Platform::Sim
