/*
 * Clips the buffer to 255 bytes before filling byte 4, so the one-byte allocation length and the
 * data-in span match. A 300-byte buffer sends 255.
 */
#include "commands/SCSIRequestSense.h"

#include <algorithm>

SCSIRequestSense::SCSIRequestSense(std::span<std::uint8_t> buffer)
{
    const std::span<std::uint8_t> data = buffer.first(std::min(buffer.size(), MaxAllocation));
    m_cdb[0] = Opcode;
    m_cdb[4] = static_cast<std::uint8_t>(data.size());
    setCdb(m_cdb);
    setDataIn(data);
    setNoCacheLookup(true);
    setNoCacheStore(true);
}
