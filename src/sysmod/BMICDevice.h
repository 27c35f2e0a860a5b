#pragma once

#include "sysmod/BMICRequest.h"

#include <cstdint>

namespace Interface::SysMod
{

// The transport of controller (BMIC) commands. A RAID controller sends them
// itself (ConcreteBMICDevice); the devices below it pass them up to it.
class BMICDevice
{
public:
    virtual std::uint16_t maxLogicalDevices() = 0;
    virtual std::uint16_t maxPhysicalDevices() = 0;
    // Sends the request of one controller command with the command's two
    // cache flags: no lookup (the reply is neither looked up nor stored) and
    // no store (a cached reply may answer, a fresh one is not kept). True
    // only when the request reached the controller and its SCSI status is 0.
    virtual bool send(Command::BMICRequest& request, bool noCacheLookup, bool noCacheStore) = 0;
    // The reply length remembered for the request's opcode; 0 when none.
    virtual std::uint32_t replyLength(const Command::BMICRequest& request) = 0;
    virtual void setReplyLength(const Command::BMICRequest& request, std::uint32_t length) = 0;
    virtual ~BMICDevice() = default;
};

} // namespace Interface::SysMod
