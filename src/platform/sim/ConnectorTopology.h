#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Platform::Sim
{

class Adapter;

// Reads the connector details of an adapter's topology entry into its ports
// (read before) and features: per entry of "ports", "sasAddress",
// "rateLimit", "boot", "pendingMode" and "cable" ({"state", "partNumber",
// "revision", "serialNumber", "length"}); in the "controller" section
// "portRateLimits". TopologyError, naming `where`, for a value that does not
// fit.
void readConnectors(const nlohmann::json& adapter, Adapter& target, const std::string& where);

} // namespace Platform::Sim
