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

// The identifiers the simulated machine makes up carry no real company's id.
// Where the field takes a locally assigned identifier (world wide ids of
// enclosures, SEPs, external controllers), it is NAA 3: the other 60 bits
// are ours. Where the field asks for an IEEE company id, it carries this
// one, which the IEEE registry can never assign: the lowest bit of its first
// byte is the group bit, which every assigned company id has clear. NAA 5
// for SAS addresses and the world wide names of drives (ATA identify data carries them as NAA 5), NAA 6 for
// the first half of a logical drive's 16-byte volume identifier.
constexpr std::uint32_t SimCompanyId = 0x0DEF10;
constexpr std::uint8_t NaaLocallyAssigned = 3;
constexpr std::uint8_t NaaRegistered = 5;
constexpr std::uint8_t NaaRegisteredExtended = 6;

// NAA 3 with the low 60 bits of the value.
Address8 locallyAssignedAddress(std::uint64_t value);
// The NAA (5 or 6), the simulated machine's company id, and the low 36 bits
// of the value.
Address8 companyAddress(std::uint64_t value, std::uint8_t naa = NaaRegistered);
// Whether the address has one of the forms above.
bool isMadeUpAddress(const Address8& address);

// Path, target and LUN of a device on a SCSI port.
struct ScsiAddress
{
    std::uint8_t path = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;

    bool operator==(const ScsiAddress&) const = default;
};

} // namespace Platform::Sim
