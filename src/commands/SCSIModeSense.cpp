/*
 * Builds the MODE SENSE(10) CDB from one clipped span, so the allocation length in bytes 7-8 and
 * the data-in span always agree. A 70000-byte buffer reads only its first 65535 bytes.
 */
#include "commands/SCSIModeSense.h"

#include "commands/ByteOrder.h"

#include <algorithm>

namespace
{

constexpr std::uint8_t DisableBlockDescriptors = 0x08;
constexpr std::size_t MaxAllocation = 0xFFFF;

} // namespace

SCSIModeSense::SCSIModeSense(std::span<std::uint8_t> buffer, std::uint8_t pageCode, std::uint8_t subpageCode)
{
    const std::span<std::uint8_t> data = buffer.first(std::min(buffer.size(), MaxAllocation));
    m_cdb[0] = Opcode;
    m_cdb[1] = DisableBlockDescriptors;
    m_cdb[2] = pageCode;
    m_cdb[3] = subpageCode;
    ByteOrder::putBe(m_cdb, 7, data.size(), 2);
    setCdb(m_cdb);
    setDataIn(data);
}
