#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace Platform::Sim::TopologyJson
{

using Json = nlohmann::json;

// The readers of topology document entries. Each answers the fallback when
// the key is absent and throws TopologyError naming the entry (`where`) and
// the key when the value is of the wrong kind.

[[noreturn]] void fail(const std::string& where, const std::string& what);
std::string text(const Json& object, const char* key, const std::string& fallback, const std::string& where);
// An unsigned number, or a text of hexadecimal digits (as ids are usually
// written), at most `maximum`.
std::uint64_t number(const Json& object, const char* key, std::uint64_t fallback, std::uint64_t maximum,
                     const std::string& where);
bool flag(const Json& object, const char* key, bool fallback, const std::string& where);
// A list; an empty one when the key is absent.
Json list(const Json& object, const char* key, const std::string& where);

} // namespace Platform::Sim::TopologyJson
