/*
 * Trims the platform's message for an error number, falling back to a numbered text.
 */
#include "common/SystemErrorText.h"

#include "platform/SystemError.h"

namespace error
{

std::string systemErrorText(std::uint32_t systemError)
{
    std::string text = Platform::SystemError::messageText(systemError);
    if (text.empty())
    {
        return "Error " + std::to_string(systemError);
    }
    auto end = text.find_last_not_of("\r\n .");
    // A text of only such characters becomes empty.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

} // namespace error
