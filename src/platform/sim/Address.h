#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Sim
{

// An 8-byte address, first byte first: a SAS address, a WWID or a
// controller's LUN address.
using Address8 = std::array<std::uint8_t, 8>;

// 16 upper-case hexadecimal digits.
std::string addressToHex(const Address8& address);
// Exactly 16 hexadecimal digits (either case); nothing else.
std::optional<Address8> addressFromHex(std::string_view text);
Address8 addressFromNumber(std::uint64_t value);
std::uint64_t addressToNumber(const Address8& address);
bool isZero(const Address8& address);

// Path, target and LUN of a device on a SCSI port.
struct ScsiAddress
{
    std::uint8_t path = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;

    bool operator==(const ScsiAddress&) const = default;
};

} // namespace Platform::Sim
