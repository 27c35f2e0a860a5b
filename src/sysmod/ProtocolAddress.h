#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Interface::SysMod
{

// Splits the text after its first five characters at ":" into path, target
// and LUN (decimal, 8-bit). Outputs whose separator is missing are 0xFF.
void parseScsiAddress(const std::string& address, std::uint8_t& path, std::uint8_t& target,
                      std::uint8_t& lun);

// A device's protocol address (field 21) and its parent's (field 24) in the
// forms the senders use.
struct ProtocolAddress
{
    // "CISS:" 16 hexadecimal digits (of the parent for an expander), or a
    // "BMIC:" logical drive number as a LUN address.
    bool m_isCiss = false;
    std::array<std::uint8_t, 8> m_lunAddress{};
    bool m_isBmic = false;
    std::uint16_t m_bmicNumber = 0;

    // "SCSI:" path ":" target ":" LUN.
    bool m_isScsi = false;
    std::uint8_t m_path = 0;
    std::uint8_t m_target = 0;
    std::uint8_t m_lun = 0;

    // "CSMI:" phy ":" SAS address, with a phy given.
    bool m_isCsmi = false;
    std::uint8_t m_phy = 0;
    std::array<std::uint8_t, 8> m_sasAddress{};

    // A "SCSI:" parent address; 0xFF where not given.
    std::uint8_t m_parentPath = 0xFF;
    std::uint8_t m_parentTarget = 0xFF;
    std::uint8_t m_parentLun = 0xFF;

    static ProtocolAddress parse(const std::string& address, const std::string& parentAddress,
                                 const std::string& type);
};

} // namespace Interface::SysMod
