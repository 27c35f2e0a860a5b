#include "operations/raw/PrivateATACommand.h"

namespace Operations
{

PrivateATACommand::PrivateATACommand(Interface::SysMod::Command::ATARequest& record) : m_record(record)
{
    m_request = record;
    setTimeout(record.m_timeout);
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
