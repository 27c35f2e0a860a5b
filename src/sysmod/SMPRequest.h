#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Interface::SysMod::Command
{

// The block of an SMP command that crosses a SCSI transport.
struct SMPRequest
{
    std::uint8_t m_phy = 0;
    std::uint8_t m_port = 0;
    std::array<std::uint8_t, 8> m_destinationSasAddress{};
    std::uint8_t m_frameType = 0;               // in/out
    std::uint8_t m_function = 0;                // in/out
    std::uint8_t m_allocatedResponseLength = 0; // request frame byte 2
    std::uint8_t m_requestLength = 0;           // request frame byte 3
    // The request frame after its first four bytes (at most 1016).
    std::span<const std::uint8_t> m_request;
    std::uint8_t m_functionResult = 0;  // out
    std::uint8_t m_responseByte3 = 0;   // out
    std::span<std::uint8_t> m_response; // out: the response frame after its first four bytes
    std::uint32_t m_lowLevelError = 0;  // out
};

} // namespace Interface::SysMod::Command
