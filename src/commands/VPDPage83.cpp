/*
 * Builds INQUIRY commands for the device identification VPD page and decodes its descriptors. Both
 * command classes share one CDB builder and register their own CDB and page buffers with the
 * ScsiCommand base in the constructor. Each send zeroes its page, runs the base send, and only
 * then parses. VPDPage83 keeps the parsed list, while VolumeIdentification copies selected
 * designators into the caller's record.
 */
#include "commands/VPDPage83.h"

#include "commands/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::uint8_t InquiryOpcode = 0x12;
constexpr std::uint8_t VitalProductData = 0x01;
constexpr std::size_t PageHeaderSize = 4;
constexpr std::size_t DescriptorHeaderSize = 4;

constexpr std::uint8_t DesignatorVendorSpecific = 0;
constexpr std::uint8_t DesignatorNaa = 3;
constexpr std::uint8_t NaaRegisteredExtended = 6;

void buildPage83Cdb(std::array<std::uint8_t, 6>& cdb)
{
    // Bytes 3 and 4 form the allocation length; Size, 157, fits in the low byte alone.
    cdb = {InquiryOpcode,
           VitalProductData,
           VPDPage83::PageCode,
           0,
           static_cast<std::uint8_t>(VPDPage83::Size),
           0};
}

} // namespace

VPDPage83::VPDPage83()
{
    buildPage83Cdb(m_cdb);
    setCdb(m_cdb);
    setDataIn(m_page);
}

bool VPDPage83::send(Interface::SysMod::SCSIDevice& device)
{
    // Cleared before sending, so a failed send leaves no designators from an earlier call.
    m_designators.clear();
    // Zeroing keeps bytes from an earlier reply from being parsed after a shorter transfer.
    m_page.fill(0);
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    m_designators = parse(m_page);
    return true;
}

VPDPage83::Designators VPDPage83::parse(std::span<const std::uint8_t> page, std::size_t minPageLength)
{
    Designators designators;
    if (page.size() < PageHeaderSize || page[1] != PageCode)
    {
        return designators;
    }
    // The big-endian length in bytes 2 and 3 counts only the bytes after the 4-byte header.
    const std::size_t pageLength = ByteOrder::getBe(page, 2, 2);
    if (pageLength < minPageLength)
    {
        return designators;
    }
    // For example, a page length of 200 with a 157-byte buffer gives an end of 157, and a length
    // of 12 gives 16.
    const std::size_t end = std::min(page.size(), PageHeaderSize + pageLength);
    std::size_t offset = PageHeaderSize;
    while (offset + DescriptorHeaderSize <= end)
    {
        const std::size_t length = page[offset + 3];
        // A descriptor at offset 4 with length 16 needs 4+4+16 = 24 <= end, and the next one
        // starts at 24.
        if (offset + DescriptorHeaderSize + length > end)
        {
            break;
        }
        IdentificationDescriptor designator;
        designator.codeSet = page[offset] & 0x0F;
        designator.type = page[offset + 1] & 0x0F;
        designator.association = (page[offset + 1] >> 4) & 0x03;
        designator.length = static_cast<std::uint8_t>(length);
        const auto first = page.begin() + static_cast<std::ptrdiff_t>(offset + DescriptorHeaderSize);
        designator.identifier.assign(first, first + static_cast<std::ptrdiff_t>(length));
        designators.push_back(std::move(designator));
        offset += DescriptorHeaderSize + length;
    }
    return designators;
}

VolumeIdentification::VolumeIdentification(VolumeIdentifiers& result) : m_result(result)
{
    buildPage83Cdb(m_cdb);
    setCdb(m_cdb);
    setDataIn(m_page);
}

bool VolumeIdentification::send(Interface::SysMod::SCSIDevice& device)
{
    m_page.fill(0);
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    for (const IdentificationDescriptor& designator : VPDPage83::parse(m_page, MinPageLength))
    {
        // The length check comes before identifier[0], so that byte exists; its high nibble is the
        // NAA field.
        if (designator.type == DesignatorNaa && designator.length == m_result.naa.size() &&
            designator.identifier[0] >> 4 == NaaRegisteredExtended)
        {
            std::copy(designator.identifier.begin(), designator.identifier.end(), m_result.naa.begin());
        }
        else if (designator.type == DesignatorVendorSpecific &&
                 designator.length == sizeof m_result.vendorSpecific)
        {
            std::memcpy(&m_result.vendorSpecific, designator.identifier.data(),
                        sizeof m_result.vendorSpecific);
        }
    }
    return std::any_of(m_result.naa.begin(), m_result.naa.end(), [](std::uint8_t b) { return b != 0; });
}
