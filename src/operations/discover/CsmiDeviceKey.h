#pragma once

#include <cstdint>
#include <string>

namespace Operations
{

// The key of a device behind a CSMI adapter: two upper-case hexadecimal
// digits of a port number and an address text. The enclosure discovery
// groups an adapter's device paths by the key of the expander they hang on,
// and the drive discovery leaves the drives of those groups to the
// enclosures; both build it here so that they agree.
std::string csmiDeviceKey(std::uint8_t port, const std::string& address);

// The address of the adapter itself as a device path's parent address.
inline constexpr char CsmiAdapterAddress[] = "0000000000000000";

} // namespace Operations
