#include "commands/BmicCommand.h"

#include "commands/SenseData.h"
#include "common/Log.h"
#include "common/Sleep.h"
#include "platform/SystemError.h"

#include <array>

namespace
{

constexpr std::uint8_t CheckCondition = 2;
constexpr std::uint8_t AscNotReady = 0x04;

// The sense fields at their fixed-format positions, read whatever the
// response code says.
SenseData fixedFormatFields(const std::array<std::uint8_t, BmicCommand::SenseBufferSize>& sense)
{
    SenseData fields;
    fields.valid = true;
    fields.senseKey = sense[2] & 0x0F;
    fields.asc = sense[12];
    fields.ascq = sense[13];
    return fields;
}

// The controller asks for the command again: a unit attention, or a unit
// that is becoming ready.
bool isPassingCondition(const Interface::SysMod::Command::BMICRequest& request,
                        const std::array<std::uint8_t, BmicCommand::SenseBufferSize>& sense)
{
    if (request.m_scsiStatus != CheckCondition)
    {
        return false;
    }
    const SenseData fields = fixedFormatFields(sense);
    return fields.senseKey == SenseData::UnitAttention ||
           ((fields.senseKey == SenseData::NotReady || fields.senseKey == SenseData::IllegalRequest) &&
            fields.asc == AscNotReady);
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

    std::uint32_t lowLevelStatus = m_request.m_lowLevelError;
    if (!sent && lowLevelStatus == 0 && m_request.m_commandStatus == 0 && m_request.m_scsiStatus == 0)
    {
        // The transport failed without saying why: nothing reached the
        // controller, and the reply buffer holds nothing to decode.
        lowLevelStatus = Platform::SystemError::IoDevice;
    }
    return recordCompletion(sent, lowLevelStatus, m_request.m_commandStatus, m_request.m_scsiStatus,
                            senseLength > 1 ? fixedFormatFields(sense) : SenseData{});
}

void BmicCommand::preSend(Interface::SysMod::BMICDevice&) {}

bool BmicCommand::send(Interface::SysMod::BMICDevice& device)
{
    return device.send(m_request, m_noCacheLookup, m_noCacheStore);
}

void BmicCommand::postReceive() {}
