#pragma once

#include "commands/ScsiCommand.h"
#include "sysmod/SCSIRequest.h"

namespace Operations
{

// A CDB command built on a client's request record: its send copies the
// record over the command's own request, so the record decides the CDB,
// time-out, data and sense buffers; the outputs land in the command's
// request and completion record, never in the client's record. A command
// that bypasses the cache is neither answered from the command read cache
// nor stored in it.
class PrivateSCSICommand : public ScsiCommand
{
public:
    PrivateSCSICommand(const Interface::SysMod::Command::SCSIRequest& record, bool bypassCache)
        : m_record(record), m_bypassCache(bypassCache)
    {
    }

    bool send(Interface::SysMod::SCSIDevice& device) override;

    // Whether a transport can carry the record: a CDB of 1 to 16 bytes and
    // lengths that fit the buffers they name.
    static bool fitsTransport(const Interface::SysMod::Command::SCSIRequest& record);

    // The SCSI status of the last send.
    std::uint8_t scsiStatus() const { return m_request.m_scsiStatus; }

private:
    const Interface::SysMod::Command::SCSIRequest& m_record;
    bool m_bypassCache;
};

} // namespace Operations
