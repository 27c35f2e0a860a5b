/*
 * Sends a BMIC command built from the client's record, then copies the sense that came back into
 * the buffer the command held before the record replaced its request, and gives that buffer back
 * to the request.
 */
#include "operations/raw/PrivateBMICCommand.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace Operations
{

bool PrivateBMICCommand::send(Interface::SysMod::BMICDevice& device)
{
    // The sense buffer execute lent the request, which its completion record
    // and retry test read.
    const std::span<std::uint8_t> ownSense = m_request.m_sense;
    // From here on the request's data and sense spans are the client's, so the device writes its
    // sense bytes into the client's buffer.
    m_request = m_record;
    const bool sent = BmicCommand::send(device);

    // The copy is clamped to the reported length and to both buffers; e.g. 18 bytes reported, a
    // 32-byte client buffer and a 14-byte own buffer copy 14 bytes.
    const std::size_t returned =
        std::min<std::size_t>({m_request.m_senseLength, m_request.m_sense.size(), ownSense.size()});
    // Zeroing the whole own buffer first leaves no earlier sense bytes past the copied ones.
    std::fill(ownSense.begin(), ownSense.end(), std::uint8_t{0});
    std::copy_n(m_request.m_sense.begin(), returned, ownSense.begin());
    m_request.m_sense = ownSense;
    m_request.m_senseLength = static_cast<std::uint32_t>(returned);
    return sent;
}

bool PrivateBMICCommand::fitsTransport(const Interface::SysMod::Command::BMICRequest& record)
{
    constexpr std::uint32_t LongestTransfer = 0xFFFF;
    return record.m_dataLength <= record.m_data.size() && record.m_senseLength <= record.m_sense.size() &&
           (record.m_blockCount != 0 || record.m_dataLength <= LongestTransfer);
}

} // namespace Operations
