#pragma once

#include "commands/SCSIStatus.h"
#include "sysmod/SCSIDevice.h"
#include "sysmod/SCSIRequest.h"
#include "sysmod/TransferKind.h"

#include <array>
#include <cstdint>
#include <span>

// Base of every command that travels as a CDB through a SCSI transport. A
// concrete command builds its CDB and points the request at its data (in its
// constructor or its send operation); execute sends it once and fills the
// completion record from the request, sense data included.
class ScsiCommand : public SCSIStatus
{
public:
    static constexpr std::size_t SenseBufferSize = 32;
    // Transfer kind of the controller rescan request: the transports send it
    // without a data phase.
    static constexpr std::uint32_t RescanTransfer = 3;

    ScsiCommand() = default;
    // The request points into the object; a copy would point into the
    // original.
    ScsiCommand(const ScsiCommand&) = delete;
    ScsiCommand& operator=(const ScsiCommand&) = delete;
    ~ScsiCommand() override = default;

    // Runs the command: resets the record, gives the request a zeroed 32-byte
    // sense buffer and the timeout, sends once and reads the completion. A
    // transport failure stores the low-level status and answers false; a
    // clean completion answers the send's result; otherwise command status,
    // SCSI status and the sense fields are stored and the answer is true only
    // for command status 2 or 3.
    bool execute(Interface::SysMod::SCSIDevice& device);

    // Hands the request to the device; true when that succeeded and the SCSI
    // status is 0. A transport that fails without any status gets low-level
    // status 1117: the command never reached the device. A command whose
    // transport completed cleanly but whose data is unusable answers false
    // with a clean record: that is its caller's to judge. Commands that build
    // their CDB late or send in pieces override it.
    virtual bool send(Interface::SysMod::SCSIDevice& device);

    void setNoCacheStore(bool on) { m_noCacheStore = on; }
    void setNoCacheLookup(bool on) { m_noCacheLookup = on; }
    bool noCacheStore() const { return m_noCacheStore; }
    bool noCacheLookup() const { return m_noCacheLookup; }
    void setTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    std::uint32_t timeout() const { return m_timeout; }

    const Interface::SysMod::Command::SCSIRequest& request() const { return m_request; }
    // The CDB as the request names it (empty before it is built).
    std::span<const std::uint8_t> cdb() const { return m_request.m_cdb; }
    // The sense bytes the last send returned.
    std::span<const std::uint8_t> senseData() const;

protected:
    // For the concrete commands: the CDB must outlive the send (a member of
    // the command, or the send operation's stack).
    void setCdb(std::span<const std::uint8_t> cdb) { m_request.m_cdb = cdb; }
    void setDataIn(std::span<std::uint8_t> buffer);
    void setDataOut(std::span<const std::uint8_t> buffer);
    void setNoData(std::uint32_t transferKind = Interface::SysMod::TransferKind::NoData);

    // Zeroes the sense buffer and offers all of it to the next send.
    void clearSense();

    Interface::SysMod::Command::SCSIRequest m_request{};

private:
    std::array<std::uint8_t, SenseBufferSize> m_senseBuffer{};
    bool m_noCacheStore = false;
    bool m_noCacheLookup = false;
    std::uint32_t m_timeout = 0;
};
