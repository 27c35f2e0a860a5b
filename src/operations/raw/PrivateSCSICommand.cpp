/*
 * Sends a CDB command built from the client's record, adding the cache bypass chosen at
 * construction, and checks whether a record fits a transport.
 */
#include "operations/raw/PrivateSCSICommand.h"

namespace Operations
{

bool PrivateSCSICommand::send(Interface::SysMod::SCSIDevice& device)
{
    m_request = m_record;
    if (m_bypassCache)
    {
        // Both flags are set on each send after the record copy, so the bypass follows the
        // constructor's choice.
        setNoCacheLookup(true);
        setNoCacheStore(true);
    }
    return ScsiCommand::send(device);
}

bool PrivateSCSICommand::fitsTransport(const Interface::SysMod::Command::SCSIRequest& record)
{
    // e.g. a 10-byte CDB with data length 512 and a 512-byte data buffer fits; an empty CDB never
    // does.
    constexpr std::size_t LongestCdb = 16;
    return !record.m_cdb.empty() && record.m_cdb.size() <= LongestCdb &&
           record.m_dataLength <= record.m_data.size() && record.m_senseLength <= record.m_sense.size();
}

} // namespace Operations
