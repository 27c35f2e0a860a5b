#pragma once

#include "commands/CSMICommand.h"

#include <cstdint>

// Pauses (state 1) or resumes (state 0) the background activity of the
// device a CSMI transport addresses.
class CSMIPauseResumeActivity : public CSMICommand
{
public:
    static constexpr std::uint8_t Pause = 1;
    static constexpr std::uint8_t Resume = 0;

    explicit CSMIPauseResumeActivity(std::uint8_t state) : m_state(state) {}

    // Sends an 8-byte block whose first byte is the state, the rest zero;
    // answers the transport's result.
    bool send(Interface::SysMod::CSMIDevice& device) override;

private:
    std::uint8_t m_state;
};
