#include "operations/raw/PrivateATACommand.h"

namespace Operations
{

PrivateATACommand::PrivateATACommand(Interface::SysMod::Command::ATARequest& record) : m_record(record)
{
    // The command's own time-out stays 0 and replaces the record's on the
    // way out, so the record reads 0 after a send that succeeded.
    m_request = record;
    // The response goes to the client's buffer, so the record copied back
    // after the run still names it.
    setResponseBuffer(record.m_output, record.m_outputLength);
}

void PrivateATACommand::postReceive()
{
    m_record = m_request;
}

bool PrivateATACommand::fitsTransport(const Interface::SysMod::Command::ATARequest& record)
{
    return record.m_dataLength <= record.m_data.size() && record.m_outputLength <= record.m_output.size();
}

} // namespace Operations
