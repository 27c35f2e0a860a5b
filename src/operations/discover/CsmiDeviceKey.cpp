/*
 * Prefixes the address with the port as two upper-case hexadecimal digits: port 10 with address
 * "5000" gives "0A5000".
 */
#include "operations/discover/CsmiDeviceKey.h"

#include <cstdio>

namespace Operations
{

std::string csmiDeviceKey(std::uint8_t port, const std::string& address)
{
    char digits[3];
    std::snprintf(digits, sizeof(digits), "%02X", port);
    return digits + address;
}

} // namespace Operations
