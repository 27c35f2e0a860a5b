#include "commands/BmicCommand.h"

#include "common/Log.h"
#include "common/Sleep.h"
#include "platform/SystemError.h"

#include <array>

namespace
{

constexpr std::uint8_t CheckCondition = 2;
constexpr std::uint8_t SenseKeyNotReady = 2;
constexpr std::uint8_t SenseKeyIllegalRequest = 5;
constexpr std::uint8_t SenseKeyUnitAttention = 6;
constexpr std::uint8_t AscNotReady = 0x04;

// Fixed-format positions, read whatever the response code says.
constexpr std::size_t SenseKeyByte = 2;
constexpr std::size_t AscByte = 12;
constexpr std::size_t AscqByte = 13;

// The controller asks for the command again: a unit attention, or a unit
// that is becoming ready.
bool isPassingCondition(const Interface::SysMod::Command::BMICRequest& request,
                        const std::array<std::uint8_t, BmicCommand::SenseBufferSize>& sense)
{
    if (request.m_scsiStatus != CheckCondition)
    {
        return false;
    }
    const std::uint8_t senseKey = sense[SenseKeyByte] & 0x0F;
    return senseKey == SenseKeyUnitAttention ||
           ((senseKey == SenseKeyNotReady || senseKey == SenseKeyIllegalRequest) &&
            sense[AscByte] == AscNotReady);
}

} // namespace

bool BmicCommand::execute(Interface::SysMod::BMICDevice& device)
{
    resetStatus();

    std::array<std::uint8_t, SenseBufferSize> sense{};
    m_request.m_sense = sense;
    m_request.m_senseLength = SenseBufferSize;
    m_request.m_timeout = m_timeout;
    // A transport that sends nothing leaves the outputs alone: nothing of an
    // earlier run may pass for this one's.
    m_request.m_lowLevelError = 0;
    m_request.m_commandStatus = 0;
    m_request.m_scsiStatus = 0;

    preSend(device);

    bool sent = false;
    for (unsigned sends = 1;; ++sends)
    {
        sent = send(device);
        if (!isPassingCondition(m_request, sense) || sends > m_retryLimit)
        {
            break;
        }
        Common::Log::print("BMIC COMMAND RETRY");
        Common::sleep(RetryPauseMs);
    }

    postReceive();

    const std::uint32_t senseLength = m_request.m_senseLength;
    // The buffer lives only for this call.
    m_request.m_sense = {};
    m_request.m_senseLength = 0;

    if (m_request.m_lowLevelError != 0)
    {
        setLowLevelStatus(m_request.m_lowLevelError);
        return false;
    }
    if (m_request.m_commandStatus == 0 && m_request.m_scsiStatus == 0)
    {
        if (!sent)
        {
            // The transport failed without saying why: nothing reached the
            // controller, and the reply buffer holds nothing to decode.
            setLowLevelStatus(Platform::SystemError::IoDevice);
        }
        return sent;
    }

    setCommandStatus(m_request.m_commandStatus);
    setScsiStatus(m_request.m_scsiStatus);
    if (senseLength > 1)
    {
        setSense(sense[SenseKeyByte] & 0x0F, sense[AscByte], sense[AscqByte]);
    }
    return m_request.m_commandStatus == 2 || m_request.m_commandStatus == 3;
}

void BmicCommand::preSend(Interface::SysMod::BMICDevice&) {}

bool BmicCommand::send(Interface::SysMod::BMICDevice& device)
{
    return device.send(m_request, m_noCacheLookup, m_noCacheStore);
}

void BmicCommand::postReceive() {}
