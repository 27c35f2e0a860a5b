/*
 * Builds and sends three SCSI reads of enclosure version data and turns the returned bytes into
 * version texts. The configuration page read converts its header to host order and exposes the
 * revision at bytes 44-47. The element descriptor read must be given a configuration page read
 * earlier, because its parse takes the element counts and the enclosure descriptor length from it.
 * Each send returns false when ScsiCommand::send fails; parsing is then skipped, so versions from
 * an earlier parse stay. The helpers bound every read by the buffer, so short pages give empty
 * texts or zero counts.
 */
#include "commands/EnclosureVersionCommands.h"

#include "commands/ByteOrder.h"
#include "common/TextUtil.h"

#include <algorithm>

namespace
{

// CDB byte 1; the PCV bit makes byte 2 select the page.
constexpr std::uint8_t PageCodeValid = 0x01;
constexpr std::size_t VersionSize = 4;

// Narrows a larger caller buffer to the command's size. A shorter buffer is kept whole, so the
// transfer never runs past it.
std::span<std::uint8_t> atMost(std::span<std::uint8_t> buffer, std::size_t size)
{
    return buffer.first(std::min(buffer.size(), size));
}

// The CDB of RECEIVE DIAGNOSTIC RESULTS for a page.
std::array<std::uint8_t, 6> receiveDiagnosticCdb(std::uint8_t pageCode, std::uint16_t allocation)
{
    std::array<std::uint8_t, 6> cdb{ReadEnclosureConfigurationDiagnosticPage::Opcode, PageCodeValid,
                                    pageCode};
    // Allocation length, big-endian in bytes 3-4: 0x040C gives 0x04, 0x0C.
    ByteOrder::putBe(cdb, 3, allocation, 2);
    return cdb;
}

// Page length and generation code of a diagnostic page in host order.
void diagnosticHeaderToHostOrder(std::span<std::uint8_t> page)
{
    // Converted in place, and only after a successful transfer.
    ByteOrder::toHostOrder(page, 2, 2);
    ByteOrder::toHostOrder(page, 4, 4);
}

// The version text of the 4 bytes at the offset; empty when they lie beyond
// the bytes.
std::string versionAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // A truncated page gives an empty text instead of a read past its end.
    if (!ByteOrder::fits(bytes, offset, VersionSize))
    {
        return {};
    }
    return Common::versionFromBytes(bytes.subspan(offset, VersionSize));
}

std::uint8_t byteAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // A zero past the end makes parse read zero counts and lengths, which skip the type.
    return offset < bytes.size() ? bytes[offset] : 0;
}

} // namespace

ReadEnclosureConfigurationDiagnosticPage::ReadEnclosureConfigurationDiagnosticPage(
    std::span<std::uint8_t> buffer)
    : m_buffer(atMost(buffer, Size))
{
    // The allocation length names 4 bytes more than the buffer holds; the
    // transfer stops at the buffer.
    m_cdb = receiveDiagnosticCdb(PageCode, 0x040C);
    setCdb(m_cdb);
    setDataIn(m_buffer);
}

bool ReadEnclosureConfigurationDiagnosticPage::send(Interface::SysMod::SCSIDevice& device)
{
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    diagnosticHeaderToHostOrder(m_buffer);
    return true;
}

std::string ReadEnclosureConfigurationDiagnosticPage::productRevision() const
{
    return versionAt(m_buffer, 44);
}

ReadEnclosureSubcomponentVersions2::ReadEnclosureSubcomponentVersions2(
    std::span<std::uint8_t> elementPage, std::span<const std::uint8_t> configurationPage)
    : m_elementPage(atMost(elementPage, Size)), m_configurationPage(configurationPage)
{
    // 0x0408 is 1032, exactly Size.
    m_cdb = receiveDiagnosticCdb(PageCode, 0x0408);
    setCdb(m_cdb);
    setDataIn(m_elementPage);
}

bool ReadEnclosureSubcomponentVersions2::send(Interface::SysMod::SCSIDevice& device)
{
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    diagnosticHeaderToHostOrder(m_elementPage);
    return parse(m_configurationPage);
}

bool ReadEnclosureSubcomponentVersions2::parse(std::span<const std::uint8_t> configurationPage)
{
    // Offset of the version text in a descriptor, per element type; 0: the
    // type carries none.
    static constexpr std::array<std::size_t, TypeCount> TextOffset = {0, 0, 0, 4, 4, 4, 4, 0, 0, 0, 4,
                                                                      0, 4, 0, 0, 0, 4, 0, 4, 4, 0, 0};
    constexpr std::size_t DescriptorsStart = 8;
    constexpr std::size_t DescriptorHeaderSize = 4;
    constexpr std::size_t TypeHeadersStart = 12;

    // Cleared first so that texts from an earlier parse do not remain.
    m_versions.clear();
    const std::span<const std::uint8_t> descriptors =
        std::span<const std::uint8_t>(m_elementPage)
            .subspan(std::min(m_elementPage.size(), DescriptorsStart));
    // Type headers follow the 12-byte start plus this length. With length 36, type j's element
    // count is at byte 48 + 4j + 1.
    const std::size_t enclosureDescriptorLength = byteAt(configurationPage, 11);

    std::size_t overall = 0; // P(j): the type's overall descriptor, counted from the first descriptor
    for (std::size_t type = 0; type < TypeCount; ++type)
    {
        const std::size_t elements =
            byteAt(configurationPage, TypeHeadersStart + enclosureDescriptorLength + 4 * type + 1);
        // Each type begins with an overall descriptor: a 4-byte header whose byte 3 gives its
        // length. Its element descriptors follow it.
        const std::size_t overallLength = byteAt(descriptors, overall + 3);
        const std::size_t firstElement = overall + DescriptorHeaderSize + overallLength;
        // Every element of the type is taken to be as long as the first one.
        const std::size_t elementLength = byteAt(descriptors, firstElement + 3);
        const std::size_t stride = DescriptorHeaderSize + elementLength;

        const std::size_t textOffset = TextOffset[type];
        if (textOffset != 0 && elements != 0)
        {
            // An overall descriptor with data supplies the type's one version. Otherwise each
            // element supplies its own version.
            if (overallLength != 0)
            {
                const std::string version = versionAt(descriptors, overall + textOffset);
                if (!version.empty())
                {
                    m_versions.add(type, version);
                }
            }
            else if (elementLength != 0)
            {
                for (std::size_t k = 0; k < elements; ++k)
                {
                    const std::string version =
                        versionAt(descriptors, firstElement + textOffset + k * stride);
                    if (!version.empty())
                    {
                        m_versions.add(type, version);
                    }
                }
            }
        }
        // Steps past the overall descriptor and all the elements. Example: overall 0, overall
        // length 0, 3 elements of length 12: 4 + 3 × 16 = 52.
        overall = firstElement + stride * elements;
    }

    // Either missing link-module text is copied from the other. When both are empty, nothing
    // changes.
    if (m_versions.text(PortALinkModule).empty())
    {
        m_versions.setText(PortALinkModule, m_versions.text(PortBLinkModule));
    }
    else if (m_versions.text(PortBLinkModule).empty())
    {
        m_versions.setText(PortBLinkModule, m_versions.text(PortALinkModule));
    }
    return true;
}

ReadEnclosureSubcomponentVersions::ReadEnclosureSubcomponentVersions(std::span<std::uint8_t> buffer)
    : m_buffer(atMost(buffer, Size))
{
    m_cdb[0] = Opcode;
    m_cdb[1] = 0x01; // vendor-specific mode
    m_cdb[2] = BufferId;
    // Allocation length in bytes 6-8, big-endian: 164.
    ByteOrder::putBe(m_cdb, 6, Size, 3);
    setCdb(m_cdb);
    setDataIn(m_buffer);
}

bool ReadEnclosureSubcomponentVersions::send(Interface::SysMod::SCSIDevice& device)
{
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    // Only the length in bytes 2-3 is converted.
    ByteOrder::toHostOrder(m_buffer, 2, 2);
    return parse();
}

bool ReadEnclosureSubcomponentVersions::parse()
{
    constexpr std::size_t RecordsStart = 4;
    constexpr std::size_t RecordSize = 8;
    // 4 + 20 × 8 = 164, so the last record ends exactly at Size.
    constexpr std::size_t MaxRecords = 20;
    constexpr std::uint8_t VersionRecord = 0x10;

    m_versions.clear();
    for (std::size_t i = 0; i < MaxRecords; ++i)
    {
        const std::size_t record = RecordsStart + i * RecordSize;
        // The walk ends at the first record that does not fit or has another type.
        if (!ByteOrder::fits(m_buffer, record, RecordSize) || m_buffer[record] != VersionRecord)
        {
            break;
        }
        const std::size_t slot = m_buffer[record + 2];
        const std::string version = versionAt(m_buffer, record + 4);
        // Slots 7 and above are skipped.
        if (slot < SlotCount && !version.empty())
        {
            m_versions.add(slot, version);
        }
    }
    return true;
}
