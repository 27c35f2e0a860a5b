#pragma once

#include "commands/SMPCommand.h"
#include "sysmod/SMPRequest.h"

namespace Operations
{

// An SMP request built on a client's request record: the record is copied in
// before the request runs; afterwards only the response's frame type,
// function, function result and fourth byte go back into the record (the
// response bytes arrive in the client's buffer).
class PrivateSMPCommand : public SMPCommand
{
public:
    explicit PrivateSMPCommand(Interface::SysMod::Command::SMPRequest& record) : m_record(record)
    {
        m_request = record;
    }

    void copyResultsBack();

    // The longest request or response a pass-through frame carries after its
    // four-byte header.
    static constexpr std::size_t LongestFrameData = 1016;
    static bool fitsTransport(const Interface::SysMod::Command::SMPRequest& record);

private:
    Interface::SysMod::Command::SMPRequest& m_record;
};

} // namespace Operations
