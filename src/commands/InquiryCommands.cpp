/*
 * Builds INQUIRY commands that read into a caller's buffer, cut to the size each command reads,
 * which becomes the data-in transfer.
 */
#include "commands/InquiryCommands.h"

#include "commands/ByteOrder.h"

#include <algorithm>

namespace
{

constexpr std::uint8_t VitalProductData = 0x01;

std::span<std::uint8_t> atMost(std::span<std::uint8_t> buffer, std::size_t size)
{
    return buffer.first(std::min(buffer.size(), size));
}

} // namespace

SCSIIdentify::SCSIIdentify(std::span<std::uint8_t> buffer) : SCSIIdentify(buffer, 0)
{
    // The delegated constructor set the vital product data bit in m_cdb; clearing it here asks for
    // standard data.
    m_cdb[1] = 0;
}

SCSIIdentify::SCSIIdentify(std::span<std::uint8_t> buffer, std::uint8_t pageCode)
{
    const std::span<std::uint8_t> data = atMost(buffer, MaxAllocation);
    m_cdb[0] = Opcode;
    m_cdb[1] = VitalProductData;
    m_cdb[2] = pageCode;
    // The allocation length is written big-endian: a 300-byte buffer gives 0x01 and 0x2C in bytes
    // 3 and 4.
    ByteOrder::putBe(m_cdb, 3, data.size(), 2);
    setCdb(m_cdb);
    setDataIn(data);
}

ReportStandardInquiry::ReportStandardInquiry(std::span<std::uint8_t> buffer)
    : SCSIIdentify(buffer.first(std::min(buffer.size(), Size)))
{
}

SCSIReadVPDPage::SCSIReadVPDPage(std::span<std::uint8_t> buffer, std::uint8_t pageCode)
    : SCSIIdentify(buffer, pageCode)
{
}

// A longer buffer is cut, so VPDPage80 on a 1000-byte buffer reads 255 bytes.
VPDPage80::VPDPage80(std::span<std::uint8_t> buffer) : SCSIReadVPDPage(atMost(buffer, Size), PageCode) {}

VPDPage86::VPDPage86(std::span<std::uint8_t> buffer) : SCSIReadVPDPage(atMost(buffer, Size), PageCode) {}

VPDPageD0::VPDPageD0(std::span<std::uint8_t> buffer) : SCSIReadVPDPage(atMost(buffer, Size), PageCode) {}
