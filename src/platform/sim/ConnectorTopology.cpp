/*
 * Reads the connector details of an adapter's JSON topology entry into ports that were already
 * read and into the adapter's connector features. readConnectors pairs each entry of "ports" with
 * the port at the same position, and connector builds that port's Connector from it. Connector
 * uses the small readers, which give a default when a key is absent. When a value has the wrong
 * type or does not fit, the readers throw TopologyError through fail.
 */
#include "platform/sim/ConnectorTopology.h"

#include "platform/sim/Adapter.h"
#include "platform/sim/Topology.h"

#include <nlohmann/json.hpp>

namespace Platform::Sim
{

namespace
{

using Json = nlohmann::json;

// Every validation error goes through here, so a message always reads "<where>: <what>", with
// where naming the adapter and, for port values, the port.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw TopologyError(where + ": " + what);
}

// An absent key gives fallback. A present value must be a non-negative integer no larger than
// maximum, so a "rateLimit" of 256 against 0xFF fails, as do negative, fractional and non-numeric
// values.
std::uint32_t unsignedValue(const Json& object, const char* key, std::uint32_t fallback,
                            std::uint32_t maximum, const std::string& where)
{
    if (!object.contains(key))
    {
        return fallback;
    }
    const Json& value = object[key];
    // The range is checked on the 64-bit value before narrowing, so the cast below cannot
    // truncate.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > maximum)
    {
        fail(where, std::string("\"") + key + "\" must be a number from 0 to " + std::to_string(maximum));
    }
    return static_cast<std::uint32_t>(value.get<std::uint64_t>());
}

// An absent flag reads as false. A present one must be a JSON boolean; the number 1 or the string
// "true" is refused.
bool flagValue(const Json& object, const char* key, const std::string& where)
{
    if (!object.contains(key))
    {
        return false;
    }
    if (!object[key].is_boolean())
    {
        fail(where, std::string("\"") + key + "\" must be true or false");
    }
    return object[key].get<bool>();
}

// An absent key gives an empty string. The length limit counts the string's bytes.
std::string textValue(const Json& object, const char* key, std::size_t maximum, const std::string& where)
{
    if (!object.contains(key))
    {
        return std::string();
    }
    if (!object[key].is_string() || object[key].get<std::string>().size() > maximum)
    {
        fail(where, std::string("\"") + key + "\" must be a text of at most " + std::to_string(maximum) +
                        " characters");
    }
    return object[key].get<std::string>();
}

Connector connector(const Json& port, const std::string& where)
{
    Connector result;
    // The address must be a string that addressFromHex accepts; a non-string takes the same
    // nullopt path and fails with the same message.
    if (port.contains("sasAddress"))
    {
        const Json& address = port["sasAddress"];
        result.sasAddress = address.is_string() ? addressFromHex(address.get<std::string>()) : std::nullopt;
        if (!result.sasAddress)
        {
            fail(where, "\"sasAddress\" must be 16 hexadecimal digits");
        }
    }
    result.rateLimit = static_cast<std::uint8_t>(unsignedValue(port, "rateLimit", 0, 0xFF, where));
    result.boot = flagValue(port, "boot", where);
    // Checked for presence first so that pendingMode is set only when the port names a mode;
    // unsignedValue's fallback of 0 never lands here.
    if (port.contains("pendingMode"))
    {
        result.pendingMode = static_cast<std::uint8_t>(unsignedValue(port, "pendingMode", 0, 0xFF, where));
    }
    if (port.contains("cable"))
    {
        const Json& c = port["cable"];
        if (!c.is_object())
        {
            fail(where, "\"cable\" must be an object");
        }
        ManagedCable cable;
        // The fallback is the default ManagedCable's own state, so an absent "state" keeps that
        // default.
        cable.state = unsignedValue(c, "state", cable.state, 0xFFFFFFFF, where);
        cable.partNumber = textValue(c, "partNumber", 16, where);
        cable.revision = textValue(c, "revision", 2, where);
        cable.serialNumber = textValue(c, "serialNumber", 16, where);
        cable.length = static_cast<std::uint16_t>(unsignedValue(c, "length", 0, 0xFFFF, where));
        result.cable = cable;
    }
    return result;
}

} // namespace

void readConnectors(const Json& adapter, Adapter& target, const std::string& where)
{
    // A missing "ports" gives an empty array. A "ports" that is not an array makes the loop
    // condition false at once.
    const Json ports = adapter.value("ports", Json::array());
    // Entries are matched to ports by position. Entries past the adapter's port count are ignored,
    // and so are ports past the entry count, which keep the connector they had.
    for (std::size_t i = 0; ports.is_array() && i < ports.size() && i < target.ports.size(); ++i)
    {
        // A non-object entry, such as null, leaves its port's connector untouched rather than
        // failing.
        if (ports[i].is_object())
        {
            target.ports[i].connector = connector(ports[i], where + ", port " + target.ports[i].name);
        }
    }
    // A missing "controller" reads as an empty object, which sets rateLimits to false. Only a
    // "controller" that is present but not an object leaves the feature as it was.
    const Json controller = adapter.value("controller", Json::object());
    if (controller.is_object())
    {
        target.connectorFeatures.rateLimits = flagValue(controller, "portRateLimits", where);
    }
}

} // namespace Platform::Sim
