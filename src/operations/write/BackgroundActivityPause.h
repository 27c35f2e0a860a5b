#pragma once

#include "sysmod/BMICDevice.h"

#include <cstdint>

namespace Operations
{

// Background activity of an array controller paused for the length of a
// flash: Pause Background Activity is sent when the object is made, Resume
// Background Activity when it ends, whatever happened in between. Neither
// answer changes the flash's result: a controller that refuses them still
// takes the flash.
class BackgroundActivityPause
{
public:
    // The index words of the two commands (bit 0 of the pause's holds
    // hot-plug events back as well).
    explicit BackgroundActivityPause(Interface::SysMod::BMICDevice& controller, std::uint32_t pauseIndex = 0,
                                     std::uint32_t resumeIndex = 0);
    ~BackgroundActivityPause();

    BackgroundActivityPause(const BackgroundActivityPause&) = delete;
    BackgroundActivityPause& operator=(const BackgroundActivityPause&) = delete;

private:
    Interface::SysMod::BMICDevice& m_controller;
    std::uint32_t m_resumeIndex;
};

} // namespace Operations
