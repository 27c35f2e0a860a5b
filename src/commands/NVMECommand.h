#pragma once

#include "sysmod/NVMEDevice.h"
#include "sysmod/NVMERequest.h"

#include <cstdint>
#include <span>

// Base of every NVMe admin command sent through an NVMe transport. Nothing
// comes back but the transfer's result and the data.
class NVMECommand
{
public:
    NVMECommand() = default;
    // The request points into the object.
    NVMECommand(const NVMECommand&) = delete;
    NVMECommand& operator=(const NVMECommand&) = delete;
    virtual ~NVMECommand() = default;

    // Copies the timeout into the request (the transport takes 1 s for 0),
    // sends and runs postReceive after a successful send. Answers the send's
    // result.
    bool execute(Interface::SysMod::NVMEDevice& device);

    // Run after a successful send; nothing by default.
    virtual void postReceive();
    // Hands the request to the device.
    virtual bool send(Interface::SysMod::NVMEDevice& device);

    void setTimeout(std::uint32_t seconds) { m_timeout = seconds; }
    std::uint32_t timeout() const { return m_timeout; }

    const Interface::SysMod::Command::NVMERequest& request() const { return m_request; }

protected:
    // Submission command words.
    static constexpr std::size_t OpcodeWord = 0;
    static constexpr std::size_t NamespaceIdWord = 1;
    static constexpr std::size_t DataLengthWord = 9;
    static constexpr std::size_t Dword10 = 10;

    void setDataIn(std::span<std::uint8_t> buffer);

    Interface::SysMod::Command::NVMERequest m_request{};

private:
    std::uint32_t m_timeout = 0;
};
