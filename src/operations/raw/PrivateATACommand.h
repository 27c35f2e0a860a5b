#pragma once

#include "commands/ATACommand.h"
#include "sysmod/ATARequest.h"

namespace Operations
{

// An ATA command built on a client's request record: the record is copied
// in before the command runs (its response buffer receives the response; its
// time-out gives way to the command's own, 0), and the whole request, outputs
// included, is copied back into the client's record after a send that
// succeeded.
class PrivateATACommand : public ATACommand
{
public:
    explicit PrivateATACommand(Interface::SysMod::Command::ATARequest& record);

    void postReceive() override;

    // Whether a transport can carry the record: lengths that fit the buffers
    // they name.
    static bool fitsTransport(const Interface::SysMod::Command::ATARequest& record);

private:
    Interface::SysMod::Command::ATARequest& m_record;
};

} // namespace Operations
