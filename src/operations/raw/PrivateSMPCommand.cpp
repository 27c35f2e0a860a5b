/*
 * Copies the response header fields of an SMP request back into the client's record and checks a
 * record's buffers against the pass-through frame limit.
 */
#include "operations/raw/PrivateSMPCommand.h"

namespace Operations
{

void PrivateSMPCommand::copyResultsBack()
{
    m_record.m_frameType = m_request.m_frameType;
    m_record.m_function = m_request.m_function;
    m_record.m_functionResult = m_request.m_functionResult;
    m_record.m_responseByte3 = m_request.m_responseByte3;
}

bool PrivateSMPCommand::fitsTransport(const Interface::SysMod::Command::SMPRequest& record)
{
    // Buffers are judged by their size alone, so a 1020-byte response buffer fails even when a
    // shorter response is expected.
    return record.m_request.size() <= LongestFrameData && record.m_response.size() <= LongestFrameData;
}

} // namespace Operations
