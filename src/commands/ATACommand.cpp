/*
 * Runs an ATA request. execute clears the request's returned state and points it at the response
 * buffer. It then sends through the virtual send and copies the returned registers back whatever
 * the outcome.
 */
#include "commands/ATACommand.h"

#include "common/HexConversion.h"
#include "sysmod/TransferKind.h"

namespace
{

constexpr std::uint8_t ErrorAbort = 0x04;

} // namespace

bool ATACommand::execute(Interface::SysMod::ATADevice& device)
{
    // Clearing these first keeps values from an earlier execute from showing up as this one's
    // result.
    m_resultRegisters.fill(0);
    m_request.m_timeout = m_timeout;
    m_request.m_returnedRegisters.fill(0);
    m_request.m_senseResponseCode = 0;
    m_request.m_lowLevelError = 0;
    m_request.m_scsiStatus = 0;
    m_output.fill(0);
    // The response goes to m_output unless setResponseBuffer has chosen another buffer.
    m_request.m_output = m_response;
    m_request.m_outputLength = m_responseLength;

    const bool sent = send(device);
    if (sent)
    {
        postReceive();
    }
    m_resultRegisters = m_request.m_returnedRegisters;
    return sent;
}

void ATACommand::postReceive() {}

bool ATACommand::send(Interface::SysMod::ATADevice& device)
{
    return device.send(m_request);
}

std::string ATACommand::resultRegistersText() const
{
    return bytesToHexString(m_resultRegisters, " ");
}

bool ATACommand::aborted() const
{
    return (returned(Register::Error) & ErrorAbort) != 0;
}

bool ATACommand::hasFixedSense() const
{
    // 0x70 and 0x71 are the SCSI fixed-format sense response codes, current and deferred.
    return m_request.m_senseResponseCode == 0x70 || m_request.m_senseResponseCode == 0x71;
}

void ATACommand::setTaskFile(std::size_t position, std::uint16_t value)
{
    // The low byte goes to the current task file and the high byte to the previous one: 0x1234
    // stores 0x34 and 0x12.
    m_request.m_currentTaskFile[position] = static_cast<std::uint8_t>(value);
    m_request.m_previousTaskFile[position] = static_cast<std::uint8_t>(value >> 8);
}

void ATACommand::setDataIn(std::span<std::uint8_t> buffer)
{
    m_request.m_transferKind = Interface::SysMod::TransferKind::DataIn;
    m_request.m_data = buffer;
    m_request.m_dataLength = static_cast<std::uint32_t>(buffer.size());
}

void ATACommand::setResponseBuffer(std::span<std::uint8_t> buffer, std::uint32_t length)
{
    m_response = buffer;
    m_responseLength = length;
}

void ATACommand::setNoData()
{
    m_request.m_transferKind = Interface::SysMod::TransferKind::NoData;
    m_request.m_data = {};
    m_request.m_dataLength = 0;
}
