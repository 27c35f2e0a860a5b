#pragma once

#include "commands/BmicCommand.h"
#include "sysmod/BMICRequest.h"

namespace Operations
{

// A controller command built on a client's request record: each send copies
// the record over the command's own request, so the record decides the
// command's fields, time-out, data and sense buffers; the outputs land in
// the command's request and completion record, never in the client's record,
// while data and sense bytes arrive in the client's buffers. The sense that
// came back is also handed to the completion record (and the retry test),
// within the length returned and the buffers' sizes.
class PrivateBMICCommand : public BmicCommand
{
public:
    explicit PrivateBMICCommand(const Interface::SysMod::Command::BMICRequest& record) : m_record(record) {}

    bool send(Interface::SysMod::BMICDevice& device) override;

    // Whether a transport can carry the record as it stands: the lengths fit
    // the buffers they name and the 16-bit transfer length of the command
    // block.
    static bool fitsTransport(const Interface::SysMod::Command::BMICRequest& record);

private:
    const Interface::SysMod::Command::BMICRequest& m_record;
};

} // namespace Operations
