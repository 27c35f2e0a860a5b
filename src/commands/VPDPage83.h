#pragma once

#include "commands/ScsiCommand.h"
#include "common/List.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One identification descriptor of the device identification page.
struct IdentificationDescriptor
{
    std::uint8_t codeSet = 0;     // 1 binary, 2 ASCII, 3 UTF-8
    std::uint8_t type = 0;        // 0 vendor specific, 2 EUI-64, 3 NAA, 8 SCSI name string, ...
    std::uint8_t association = 0; // 0 logical unit, 1 target port, 2 target device
    std::uint8_t length = 0;
    std::vector<std::uint8_t> identifier;

    bool operator==(const IdentificationDescriptor&) const = default;
};

// INQUIRY of the device identification page (0x83) into 157 bytes of its
// own; a successful send rebuilds the list of designators in page order.
class VPDPage83 : public ScsiCommand
{
public:
    static constexpr std::uint8_t PageCode = 0x83;
    static constexpr std::size_t Size = 157;
    // A page shorter than this holds no designator worth walking.
    static constexpr std::size_t MinPageLength = 8;

    using Designators = Common::list<IdentificationDescriptor>;

    VPDPage83();

    bool send(Interface::SysMod::SCSIDevice& device) override;

    Designators::const_iterator begin() const { return m_designators.begin(); }
    Designators::const_iterator end() const { return m_designators.end(); }
    const Designators& designators() const { return m_designators; }
    void addDesignator(const IdentificationDescriptor& designator) { m_designators.push_back(designator); }

    const std::array<std::uint8_t, Size>& page() const { return m_page; }

    // The designators of a device identification page: none unless the page
    // code is 0x83 and the page length is at least minPageLength. The walk
    // ends at the end of the page or of the bytes, whichever comes first; a
    // descriptor that runs past that end is left out.
    static Designators parse(std::span<const std::uint8_t> page, std::size_t minPageLength = MinPageLength);

private:
    std::array<std::uint8_t, 6> m_cdb{};
    std::array<std::uint8_t, Size> m_page{};
    Designators m_designators;
};

// The identifiers of a logical drive, picked out of its device
// identification page.
struct VolumeIdentifiers
{
    std::array<std::uint8_t, 16> naa{}; // NAA 6 (registered extended) identifier
    std::uint32_t vendorSpecific = 0;   // a 4-byte vendor-specific designator, as stored
};

// INQUIRY of page 0x83 for a logical drive. A successful read fills the
// caller's record from a page of at least 0x1C bytes: the last NAA 6
// designator of 16 bytes and the last 4-byte vendor-specific designator. The
// send succeeds when the read did and the record's NAA identifier is not all
// zero; a failed read reports failure whatever the record held.
class VolumeIdentification : public ScsiCommand
{
public:
    static constexpr std::size_t MinPageLength = 0x1C;

    explicit VolumeIdentification(VolumeIdentifiers& result);

    bool send(Interface::SysMod::SCSIDevice& device) override;

private:
    VolumeIdentifiers& m_result;
    std::array<std::uint8_t, 6> m_cdb{};
    std::array<std::uint8_t, VPDPage83::Size> m_page{};
};
