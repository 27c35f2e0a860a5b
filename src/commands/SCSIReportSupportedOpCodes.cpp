/*
 * Builds the 12-byte REPORT SUPPORTED OPERATION CODES CDB. The data-in span and the 4-byte
 * allocation length in bytes 6-9 both come from the same clipped buffer, so they agree. The
 * request is marked to skip the read cache for both lookup and store.
 */
#include "commands/SCSIReportSupportedOpCodes.h"

#include "commands/ByteOrder.h"

#include <algorithm>
#include <limits>

SCSIReportSupportedOpCodes::SCSIReportSupportedOpCodes(std::span<std::uint8_t> buffer,
                                                       std::uint8_t requestedOpcode,
                                                       std::uint16_t requestedServiceAction,
                                                       std::uint8_t reportingOptions)
{
    const std::span<std::uint8_t> data =
        buffer.first(std::min<std::size_t>(buffer.size(), std::numeric_limits<std::uint32_t>::max()));
    m_cdb[0] = Opcode;
    m_cdb[1] = ServiceAction;
    // Only the low three bits of the reporting options are sent, so 0x0A goes out as 0x02.
    m_cdb[2] = reportingOptions & 0x07;
    m_cdb[3] = requestedOpcode;
    ByteOrder::putBe(m_cdb, 4, requestedServiceAction, 2);
    ByteOrder::putBe(m_cdb, 6, data.size(), 4);
    setCdb(m_cdb);
    setDataIn(data);
    setNoCacheLookup(true);
    setNoCacheStore(true);
}
