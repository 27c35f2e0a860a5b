/*
 * Sends one I/O control through the platform layer and tries it again, after growing waits, only
 * while the device reports busy.
 */
#include "sysmod/DeviceIoControl.h"

#include "platform/Clock.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace Interface::SysMod
{

bool deviceIoControlWithRetry(Platform::DeviceHandle handle, std::uint32_t controlCode,
                              std::span<std::uint8_t> buffer, std::uint32_t& bytesReturned,
                              std::uint32_t& lowLevelError, unsigned tries, std::span<std::uint8_t> data)
{
    constexpr std::uint64_t firstWaitMs = 1000;
    constexpr std::uint64_t longestWaitMs = 10000;
    unsigned attempts = 0;
    for (;;)
    {
        // The error is reset before each try so a success reports 0; bytesReturned is passed back
        // even for a failed control.
        lowLevelError = 0;
        auto result = Platform::DeviceIo::ioControl(handle, controlCode, buffer, data);
        bytesReturned = result.bytesReturned;
        if (result.success)
        {
            return true;
        }
        lowLevelError = result.error;
        if (result.error != Platform::SystemError::Busy)
        {
            return false;
        }
        ++attempts;
        // Tries of 0 or 1 both allow exactly one control; with 10 tries the nine waits are 1, 2, 4
        // and 8 seconds, then five of 10 seconds.
        if (attempts >= tries)
        {
            return false;
        }
        // 1, 2, 4, 8 seconds, then 10 seconds for every later wait.
        unsigned shift = std::min(attempts - 1, 16u);
        // The shift is capped at 16 so a large attempt count never shifts past 64 bits; from the
        // fifth wait on, 16 seconds or more is clamped to 10.
        Platform::Clock::sleepMs(std::min(firstWaitMs << shift, longestWaitMs));
    }
}

} // namespace Interface::SysMod
