#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Interface::SysMod
{

// The CSMI SSP pass-through buffer, shared by the direct request and the one
// wrapped in a BMIC 0x68 CDB.
class SspPassThroughBuffer
{
public:
    enum class Form
    {
        Direct,  // 368 bytes + data; kind 4 flagged as a write
        Wrapped, // 368 bytes + data + 4 spare; kind 4 flagged read and write
    };

    // Zeroed header space, then phy, port, SAS address, LUN, CDB (at most 16
    // bytes), flags by transfer kind, data length and, for kinds 2 and 4,
    // the data.
    SspPassThroughBuffer(Form form, std::uint8_t phy, std::uint8_t port,
                         std::span<const std::uint8_t, 8> sasAddress, std::span<const std::uint8_t, 8> lun,
                         std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                         std::span<const std::uint8_t> data);

    std::span<std::uint8_t> bytes() { return m_bytes; }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

    // When the answer says sense data is present: copies the smaller of the
    // sense buffer's size and the response length of sense bytes.
    void copySense(std::span<std::uint8_t> sense) const;
    // Fills `data` from the start of the data area.
    void copyData(std::span<std::uint8_t> data) const;

    static std::uint32_t flagsFor(Form form, std::uint32_t transferKind);

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace Interface::SysMod
