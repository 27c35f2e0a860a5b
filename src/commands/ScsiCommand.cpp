#include "commands/ScsiCommand.h"

#include "commands/SenseData.h"
#include "platform/SystemError.h"

#include <algorithm>

bool ScsiCommand::execute(Interface::SysMod::SCSIDevice& device)
{
    resetStatus();
    clearSense();
    m_request.m_timeout = m_timeout;
    m_request.m_lowLevelError = 0;
    m_request.m_commandStatus = 0;
    m_request.m_scsiStatus = 0;

    const bool sent = send(device);
    return recordCompletion(sent, m_request.m_lowLevelError, m_request.m_commandStatus,
                            m_request.m_scsiStatus, SenseData::decode(senseData()));
}

bool ScsiCommand::send(Interface::SysMod::SCSIDevice& device)
{
    const bool delivered = device.send(m_request, m_noCacheLookup, m_noCacheStore);
    if (!delivered && m_request.m_lowLevelError == 0 && m_request.m_commandStatus == 0 &&
        m_request.m_scsiStatus == 0)
    {
        // The transport failed without saying why: nothing reached the
        // device, which must not read as a clean completion.
        m_request.m_lowLevelError = Platform::SystemError::IoDevice;
    }
    return delivered && m_request.m_scsiStatus == 0;
}

std::span<const std::uint8_t> ScsiCommand::senseData() const
{
    // The request may point at another buffer when a command swapped it; the
    // returned length never reaches past what it names.
    const std::span<const std::uint8_t> sense = m_request.m_sense;
    return sense.first(std::min<std::size_t>(m_request.m_senseLength, sense.size()));
}

void ScsiCommand::setDataIn(std::span<std::uint8_t> buffer)
{
    m_request.m_transferKind = Interface::SysMod::TransferKind::DataIn;
    m_request.m_data = buffer;
    m_request.m_dataLength = static_cast<std::uint32_t>(buffer.size());
}

void ScsiCommand::setDataOut(std::span<const std::uint8_t> buffer)
{
    m_request.m_transferKind = Interface::SysMod::TransferKind::DataOut;
    // The request names one buffer for both directions; a data-out transfer
    // only reads it.
    m_request.m_data = {const_cast<std::uint8_t*>(buffer.data()), buffer.size()};
    m_request.m_dataLength = static_cast<std::uint32_t>(buffer.size());
}

void ScsiCommand::setNoData(std::uint32_t transferKind)
{
    m_request.m_transferKind = transferKind;
    m_request.m_data = {};
    m_request.m_dataLength = 0;
}

void ScsiCommand::clearSense()
{
    m_senseBuffer.fill(0);
    m_request.m_sense = m_senseBuffer;
    m_request.m_senseLength = SenseBufferSize;
}
