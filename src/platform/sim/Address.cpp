/*
 * Converts 8-byte addresses between hex text, 64-bit numbers and byte arrays, with the first byte
 * most significant. It also builds and recognizes the simulator's made-up identifiers: the top
 * four bits hold the NAA, and for NAA 5 or 6 the next 24 bits hold SimCompanyId.
 */
#include "platform/sim/Address.h"

namespace Platform::Sim
{

std::string addressToHex(const Address8& address)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(16);
    for (std::uint8_t byte : address)
    {
        // High nibble first, so byte 0x3C becomes "3C"; the result is always 16 characters.
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

std::optional<Address8> addressFromHex(std::string_view text)
{
    // Any other length yields nothing, and so does any non-hex character below; no prefix or
    // separator is accepted.
    if (text.size() != 16)
    {
        return std::nullopt;
    }
    auto nibble = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
        {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F')
        {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f')
        {
            return c - 'a' + 10;
        }
        return -1;
    };
    Address8 address{};
    for (std::size_t i = 0; i < 8; ++i)
    {
        int high = nibble(text[2 * i]);
        int low = nibble(text[2 * i + 1]);
        if (high < 0 || low < 0)
        {
            return std::nullopt;
        }
        address[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return address;
}

Address8 addressFromNumber(std::uint64_t value)
{
    Address8 address{};
    for (std::size_t i = 0; i < 8; ++i)
    {
        // Byte 0 takes bits 63-56, so 0x0102030405060708 gives bytes 01 02 … 08; addressToNumber
        // reverses this.
        address[i] = static_cast<std::uint8_t>(value >> (8 * (7 - i)));
    }
    return address;
}

std::uint64_t addressToNumber(const Address8& address)
{
    std::uint64_t value = 0;
    for (std::uint8_t byte : address)
    {
        value = value << 8 | byte;
    }
    return value;
}

bool isZero(const Address8& address)
{
    for (std::uint8_t byte : address)
    {
        if (byte != 0)
        {
            return false;
        }
    }
    return true;
}

Address8 locallyAssignedAddress(std::uint64_t value)
{
    // Masking the value to 60 bits keeps it out of the NAA nibble.
    return addressFromNumber(std::uint64_t{NaaLocallyAssigned} << 60 | (value & 0x0FFFFFFFFFFFFFFFULL));
}

Address8 companyAddress(std::uint64_t value, std::uint8_t naa)
{
    // NAA in bits 63-60, company id in bits 59-36, the value's low 36 bits below; the value's
    // higher bits are dropped.
    return addressFromNumber(std::uint64_t{naa} << 60 | std::uint64_t{SimCompanyId} << 36 |
                             (value & 0xFFFFFFFFFULL));
}

bool isMadeUpAddress(const Address8& address)
{
    const std::uint64_t value = addressToNumber(address);
    const auto naa = static_cast<std::uint8_t>(value >> 60);
    // A locally assigned address matches on the NAA alone; NAA 5 and 6 also need the company id in
    // bits 59-36.
    return naa == NaaLocallyAssigned || ((naa == NaaRegistered || naa == NaaRegisteredExtended) &&
                                         ((value >> 36) & 0xFFFFFF) == SimCompanyId);
}

} // namespace Platform::Sim
