/*
 * Adds one status text entry to the SCSIStatus table, with a function-local mutex and flag making
 * only the first call add it.
 */
#include "commands/StatusRegistration.h"

#include "commands/SCSIStatus.h"
#include "core/vocabulary/StatusValues.h"

#include <mutex>

namespace
{

constexpr std::uint8_t CheckCondition = 0x02;
constexpr std::uint8_t IllegalRequest = 0x05;
constexpr std::uint8_t CommandSequenceError = 0x2C;

} // namespace

bool registerFlashStatusCodes()
{
    static std::mutex guard;
    static bool registered = false;
    // The lock covers both the flag test and the add, so two threads calling at once cannot both
    // pass the test.
    std::lock_guard<std::mutex> lock(guard);
    if (registered)
    {
        return false;
    }
    registered = true;
    SCSIStatus::addStatusText(SCSIStatus::AnyCommandStatus, CheckCondition, IllegalRequest,
                              CommandSequenceError, SCSIStatus::AnyValue,
                              ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    return true;
}
