#pragma once

#include "commands/NVMECommand.h"

#include <array>
#include <cstdint>

// IDENTIFY of the controller data structure into 4096 bytes of its own,
// filled with 0x55 first so that bytes the device did not write show.
class NVMEIdentifyController : public NVMECommand
{
public:
    static constexpr std::uint8_t Opcode = 0x06;
    static constexpr std::uint32_t ControllerDataStructure = 1;
    static constexpr std::size_t Size = 4096;
    static constexpr std::uint8_t Filler = 0x55;

    NVMEIdentifyController();

    const std::array<std::uint8_t, Size>& data() const { return m_data; }

private:
    std::array<std::uint8_t, Size> m_data{};
};

// GET LOG PAGE of the SMART / health information log (all namespaces) into
// 512 bytes of its own, filled with 0x55 first.
class NVMEGetLogPage : public NVMECommand
{
public:
    static constexpr std::uint8_t Opcode = 0x02;
    static constexpr std::uint8_t HealthInformation = 0x02;
    static constexpr std::size_t Size = 512;
    static constexpr std::uint8_t Filler = 0x55;

    NVMEGetLogPage();

    const std::array<std::uint8_t, Size>& data() const { return m_data; }

private:
    std::array<std::uint8_t, Size> m_data{};
};
