#pragma once

#include "sysmod/ATADevice.h"
#include "sysmod/ATARequest.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// Base of every ATA command sent through an ATA transport. Unlike the SCSI
// commands it keeps no completion record: what the device answered is the
// registers it returned, copied after every execute.
class ATACommand
{
public:
    using Registers = std::array<std::uint8_t, 11>;
    static constexpr std::size_t OutputSize = 32;

    ATACommand() = default;
    // The request points into the object.
    ATACommand(const ATACommand&) = delete;
    ATACommand& operator=(const ATACommand&) = delete;
    virtual ~ATACommand() = default;

    // Copies the timeout into the request, sends, runs postReceive after a
    // successful send and copies the returned registers (also after a failed
    // one). Answers the send's result.
    bool execute(Interface::SysMod::ATADevice& device);

    // Run after a successful send; nothing by default.
    virtual void postReceive();
    // Hands the request to the device.
    virtual bool send(Interface::SysMod::ATADevice& device);

    // The registers copied by the last execute, in the request's order
    // (error, count 15-8, count 7-0, LBA 31-24, 7-0, 39-32, 15-8, 47-40,
    // 23-16, device, status).
    const Registers& resultRegisters() const { return m_resultRegisters; }
    // The copied registers as two upper-case hexadecimal digits each,
    // separated by blanks.
    std::string resultRegistersText() const;
    // ABRT (bit 2) of the returned error register.
    bool aborted() const;
    // The registers came from fixed-format sense data.
    bool hasFixedSense() const;

    void setTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    std::uint32_t timeout() const { return m_timeout; }
    // The ATA transports read these flags but never cache.
    void setNoCacheStore(bool on) { m_noCacheStore = on; }
    void setNoCacheLookup(bool on) { m_noCacheLookup = on; }
    bool noCacheStore() const { return m_noCacheStore; }
    bool noCacheLookup() const { return m_noCacheLookup; }

    Interface::SysMod::Command::ATARequest& request() { return m_request; }
    const Interface::SysMod::Command::ATARequest& request() const { return m_request; }

protected:
    using Register = Interface::SysMod::Command::ATARequest::Register;

    // Task file positions.
    static constexpr std::size_t Features = 0;
    static constexpr std::size_t Count = 1;
    static constexpr std::size_t LbaLow = 2;
    static constexpr std::size_t LbaMid = 3;
    static constexpr std::size_t LbaHigh = 4;
    static constexpr std::size_t DeviceRegister = 5;
    static constexpr std::size_t CommandRegister = 6;

    // For the concrete commands.
    void setCommand(std::uint8_t command) { m_request.m_currentTaskFile[CommandRegister] = command; }
    void setTaskFile(std::size_t position, std::uint16_t value);
    void setDataIn(std::span<std::uint8_t> buffer);
    void setNoData();
    // The response (sense data or returned registers, by path) goes to this
    // buffer instead of the command's own; it must outlive the command.
    void setResponseBuffer(std::span<std::uint8_t> buffer, std::uint32_t length);
    // A returned register of the request (not the copy).
    std::uint8_t returned(Register reg) const { return m_request.m_returnedRegisters[reg]; }

    Interface::SysMod::Command::ATARequest m_request{};

private:
    Registers m_resultRegisters{};
    std::array<std::uint8_t, OutputSize> m_output{};
    std::span<std::uint8_t> m_response{m_output};
    std::uint32_t m_responseLength = OutputSize;
    bool m_noCacheStore = false;
    bool m_noCacheLookup = false;
    std::uint32_t m_timeout = 0;
};
