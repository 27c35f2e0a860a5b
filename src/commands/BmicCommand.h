#pragma once

#include "commands/SCSIStatus.h"
#include "sysmod/BMICDevice.h"
#include "sysmod/BMICRequest.h"

#include <cstdint>

// Base of every controller (BMIC) command. It owns the request block that the
// BMIC transports read and write, the command's cache flags, timeout and
// retry limit, and the one execute operation through which every controller
// command is sent. Derived commands fill the request (opcode, index,
// parameter bytes, transfer kind, data) in their send and may convert their
// buffers in preSend and postReceive.
class BmicCommand : public SCSIStatus
{
public:
    static constexpr std::uint8_t DefaultRetryLimit = 60;
    // Pause before each resend of a command the controller answered with a
    // passing condition.
    static constexpr std::uint32_t RetryPauseMs = 2000;
    // Size of the sense buffer execute lends the request.
    static constexpr std::uint32_t SenseBufferSize = 32;

    BmicCommand() = default;
    BmicCommand(const BmicCommand&) = delete;
    BmicCommand& operator=(const BmicCommand&) = delete;
    ~BmicCommand() override = default;

    // Sends the command, resending while the controller reports a passing
    // condition (UNIT ATTENTION, or NOT READY / ILLEGAL REQUEST with ASC 0x04),
    // at most retryLimit() times, and fills the completion record. True when
    // the command succeeded: it reached the controller and either came back
    // with a clean completion or with command status 2 or 3.
    bool execute(Interface::SysMod::BMICDevice& device);

    Interface::SysMod::Command::BMICRequest& request() { return m_request; }
    const Interface::SysMod::Command::BMICRequest& request() const { return m_request; }

    void setTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    std::uint32_t timeout() const { return m_timeout; }
    void setNoCacheStore(bool noCacheStore) { m_noCacheStore = noCacheStore; }
    bool noCacheStore() const { return m_noCacheStore; }
    void setNoCacheLookup(bool noCacheLookup) { m_noCacheLookup = noCacheLookup; }
    bool noCacheLookup() const { return m_noCacheLookup; }
    void setRetryLimit(std::uint8_t retryLimit) { m_retryLimit = retryLimit; }
    std::uint8_t retryLimit() const { return m_retryLimit; }

    // The hooks of execute, overridden by the derived commands.
    // Runs once before the first send.
    virtual void preSend(Interface::SysMod::BMICDevice& device);
    // One transfer: hands the request to the device's BMIC send with the
    // command's cache flags.
    virtual bool send(Interface::SysMod::BMICDevice& device);
    // Runs once after the last send.
    virtual void postReceive();

protected:
    Interface::SysMod::Command::BMICRequest m_request{};

private:
    bool m_noCacheStore = false;
    bool m_noCacheLookup = false;
    std::uint32_t m_timeout = 0;
    std::uint8_t m_retryLimit = DefaultRetryLimit;
};
