#pragma once

#include "sysmod/SCSIDevice.h"
#include "sysmod/SMPRequest.h"

#include <cstdint>

// A SAS SMP request for one expander, sent through a SCSI transport. The
// caller fills the request (phy, port, destination address, frame type,
// function, lengths, request and response buffers) before it executes.
class SMPCommand
{
public:
    SMPCommand() = default;
    // The request names buffers the caller owns; a copy would share them.
    SMPCommand(const SMPCommand&) = delete;
    SMPCommand& operator=(const SMPCommand&) = delete;
    virtual ~SMPCommand() = default;

    // Clears the result status and sends; false when the result status is
    // non-zero, else the send's answer.
    bool execute(Interface::SysMod::SCSIDevice& device);
    // One transfer through the device's SMP path; true when it succeeded and
    // the result status is 0.
    virtual bool send(Interface::SysMod::SCSIDevice& device);

    Interface::SysMod::Command::SMPRequest& request() { return m_request; }
    const Interface::SysMod::Command::SMPRequest& request() const { return m_request; }
    // Non-zero when the request failed: the transport's status word.
    std::uint32_t resultStatus() const { return m_request.m_lowLevelError; }

protected:
    Interface::SysMod::Command::SMPRequest m_request{};
};
