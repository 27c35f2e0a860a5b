/*
 * Builds LOG SENSE commands on ScsiCommand: each fills a ten-byte CDB with the page byte at 2, the
 * parameter pointer at 5-6 and the allocation length at 7-8, then binds it and a data-in buffer.
 * The supported-pages commands own their reply, clear it before each send and, on success, set
 * bitmap bits through markListedPages; the page readers write straight into the caller's buffer
 * clipped to the page size.
 */
#include "commands/LogSenseCommands.h"

#include "commands/ByteOrder.h"

#include <algorithm>

namespace
{

constexpr std::uint8_t LogSense = 0x4D;
constexpr std::size_t ListHeaderSize = 4;

std::array<std::uint8_t, 10> logSenseCdb(std::uint8_t pageByte, std::uint16_t parameter,
                                         std::uint16_t allocation)
{
    std::array<std::uint8_t, 10> cdb{};
    cdb[0] = LogSense;
    cdb[2] = pageByte;
    ByteOrder::putBe(cdb, 5, parameter, 2);
    ByteOrder::putBe(cdb, 7, allocation, 2);
    return cdb;
}

// A buffer longer than the page is cut to its first size bytes; a shorter one is kept whole.
std::span<std::uint8_t> atMost(std::span<std::uint8_t> buffer, std::size_t size)
{
    return buffer.first(std::min(buffer.size(), size));
}

} // namespace

void ReadSupportedLogPages::markListedPages(std::span<const std::uint8_t> reply,
                                            std::span<std::uint8_t> bitmap)
{
    if (reply.size() < ListHeaderSize)
    {
        return;
    }
    // The count comes from byte 3 and is capped by the bytes present after the header: reply[3] of
    // 10 in an 8-byte reply yields 4 entries.
    const std::size_t entries = std::min<std::size_t>(reply[3], reply.size() - ListHeaderSize);
    for (std::size_t i = 0; i < entries; ++i)
    {
        const std::uint8_t page = reply[ListHeaderSize + i];
        if (page / 8u < bitmap.size())
        {
            bitmap[page / 8u] = static_cast<std::uint8_t>(bitmap[page / 8u] | 1u << (page % 8u));
        }
    }
}

ReadSupportedLogPages::ReadSupportedLogPages(Bitmap& bitmap) : m_bitmap(bitmap)
{
    m_cdb = logSenseCdb(0x00, 0, 0x0100);
    setCdb(m_cdb);
    setDataIn(m_reply);
}

bool ReadSupportedLogPages::send(Interface::SysMod::SCSIDevice& device)
{
    // Cleared first so a short reply cannot leave an earlier reply's page codes in place.
    m_reply.fill(0);
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    markListedPages(m_reply, m_bitmap);
    return true;
}

ReadNVMESupportedLogPages::ReadNVMESupportedLogPages(Bitmap& bitmap) : m_bitmap(bitmap)
{
    m_cdb = logSenseCdb(0x40, 0, 0x0200);
    setCdb(m_cdb);
    setDataIn(m_reply);
}

bool ReadNVMESupportedLogPages::send(Interface::SysMod::SCSIDevice& device)
{
    m_reply.fill(0);
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    ReadSupportedLogPages::markListedPages(m_reply, m_bitmap);
    return true;
}

ReadWLLPage::ReadWLLPage(std::span<std::uint8_t> buffer) : m_buffer(atMost(buffer, Size))
{
    m_cdb = logSenseCdb(PageCode, 0, 0x1000);
    setCdb(m_cdb);
    setDataIn(m_buffer);
}

bool ReadWLLPage::send(Interface::SysMod::SCSIDevice& device)
{
    if (!ScsiCommand::send(device))
    {
        return false;
    }
    ByteOrder::toHostOrder(m_buffer, 21, 2);
    ByteOrder::toHostOrder(m_buffer, 36, 8);
    ByteOrder::toHostOrder(m_buffer, 44, 8);
    return true;
}

ReadWLLSmartPageParam0::ReadWLLSmartPageParam0(std::span<std::uint8_t> buffer)
{
    m_cdb = logSenseCdb(PageCode, 0x0000, 0x0010);
    setCdb(m_cdb);
    setDataIn(atMost(buffer, Size));
}

ReadWLLSmartPageParam4::ReadWLLSmartPageParam4(std::span<std::uint8_t> buffer)
{
    m_cdb = logSenseCdb(PageCode, 0x0004, 0x0100);
    setCdb(m_cdb);
    setDataIn(atMost(buffer, Size));
}
