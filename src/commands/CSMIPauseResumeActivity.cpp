/*
 * With Pause, the block holds 1 followed by seven zero bytes.
 */
#include "commands/CSMIPauseResumeActivity.h"

#include <array>

bool CSMIPauseResumeActivity::send(Interface::SysMod::CSMIDevice& device)
{
    std::array<std::uint8_t, 8> request{};
    request[0] = m_state;
    return device.send(request);
}
