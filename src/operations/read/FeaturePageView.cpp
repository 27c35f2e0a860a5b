/*
 * Finds one feature page in a reply and reads little-endian fields of it. The constructor records
 * where the page starts and its length; each reader goes through field, which returns 0 for a
 * field outside the page's data or the reply.
 */
#include "operations/read/FeaturePageView.h"

#include "schema/FeaturePage.h"

namespace Operations
{

namespace
{
constexpr std::size_t PageHeaderSize = 4;
}

FeaturePageView::FeaturePageView(std::span<const std::uint8_t> reply, std::uint8_t page, std::uint8_t subPage)
    : m_reply(reply)
{
    // A record shorter than its 4-byte header is treated as not found.
    const std::span<const std::uint8_t> record = Schema::findFeaturePage(reply, page, subPage);
    if (record.size() >= PageHeaderSize)
    {
        m_found = true;
        m_start = static_cast<std::size_t>(record.data() - reply.data());
        // The page length is little-endian in header bytes 2 and 3; e.g. 0x10 0x00 gives 16.
        m_length = static_cast<std::uint16_t>(record[2] | (record[3] << 8));
    }
}

std::uint64_t FeaturePageView::field(std::size_t offset, std::size_t width) const
{
    // The offset is checked against the header size before the subtraction, so it cannot wrap.
    // E.g. with length 8, offset 11 counts (8 > 7) and offset 12 does not. The last test stops a
    // field from crossing the reply's end even when the length claims more.
    if (!m_found || offset < PageHeaderSize || m_length <= offset - PageHeaderSize ||
        m_start + offset + width > m_reply.size())
    {
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
    {
        // Least significant byte first; e.g. bytes 0x34 0x12 give 0x1234.
        value |= static_cast<std::uint64_t>(m_reply[m_start + offset + i]) << (8 * i);
    }
    return value;
}

std::uint8_t FeaturePageView::byte(std::size_t offset) const
{
    return static_cast<std::uint8_t>(field(offset, 1));
}

std::uint16_t FeaturePageView::word(std::size_t offset) const
{
    return static_cast<std::uint16_t>(field(offset, 2));
}

std::uint32_t FeaturePageView::dword(std::size_t offset) const
{
    return static_cast<std::uint32_t>(field(offset, 4));
}

} // namespace Operations
