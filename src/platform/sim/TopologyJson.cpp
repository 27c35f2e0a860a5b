/*
 * Reads typed fields out of a topology's JSON objects. For an absent key, each reader returns a
 * fallback (an empty list for list). Otherwise it checks the value's kind and, on a mismatch,
 * throws TopologyError with a message prefixed by the caller's location.
 */
#include "platform/sim/TopologyJson.h"

#include "platform/sim/Topology.h"

#include <exception>

namespace Platform::Sim::TopologyJson
{

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw TopologyError(where + ": " + what);
}

std::string text(const Json& object, const char* key, const std::string& fallback, const std::string& where)
{
    if (!object.contains(key))
    {
        return fallback;
    }
    if (!object[key].is_string())
    {
        fail(where, std::string("\"") + key + "\" must be a text");
    }
    return object[key].get<std::string>();
}

std::uint64_t number(const Json& object, const char* key, std::uint64_t fallback, std::uint64_t maximum,
                     const std::string& where)
{
    if (!object.contains(key))
    {
        return fallback;
    }
    const Json& value = object[key];
    std::uint64_t n = 0;
    // Negative and fractional numbers are not unsigned, so they end in the "must be a number"
    // failure.
    if (value.is_number_unsigned())
    {
        n = value.get<std::uint64_t>();
    }
    else if (value.is_string())
    {
        // Hexadecimal text, as ids are usually written.
        const std::string digits = value.get<std::string>();
        std::size_t used = 0;
        try
        {
            // If there are no digits or the value overflows, the catch sets used to 0, so the
            // check below reports the value as not hexadecimal. For example, "1f" gives 31 with
            // used 2, while "1g" stops at used 1 and fails.
            n = std::stoull(digits, &used, 16);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        if (digits.empty() || used != digits.size())
        {
            fail(where, std::string("\"") + key + "\" is not a hexadecimal number");
        }
    }
    else
    {
        fail(where, std::string("\"") + key + "\" must be a number");
    }
    // The maximum applies to both plain and hexadecimal forms.
    if (n > maximum)
    {
        fail(where, std::string("\"") + key + "\" is out of range");
    }
    return n;
}

bool flag(const Json& object, const char* key, bool fallback, const std::string& where)
{
    if (!object.contains(key))
    {
        return fallback;
    }
    if (!object[key].is_boolean())
    {
        fail(where, std::string("\"") + key + "\" must be true or false");
    }
    return object[key].get<bool>();
}

Json list(const Json& object, const char* key, const std::string& where)
{
    // An absent key reads as an empty list, so callers can loop over the result without checking
    // for it.
    Json value = object.value(key, Json::array());
    if (!value.is_array())
    {
        fail(where, std::string("\"") + key + "\" must be a list");
    }
    return value;
}

} // namespace Platform::Sim::TopologyJson
