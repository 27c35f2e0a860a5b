/*
 * Reads the total length a two-phase reply states about itself, and fails a send whose reply
 * declares more than a command can carry.
 */
#include "commands/ControllerCommandBase.h"

#include "common/Log.h"
#include "platform/SystemError.h"

#include <algorithm>

namespace ReplyLength
{

std::uint32_t declared(const Interface::SysMod::Command::BMICRequest& request,
                       std::span<const std::uint8_t> reply, std::size_t position)
{
    const std::size_t received = std::min<std::size_t>(reply.size(), request.m_dataLength);
    // Comparing before subtracting keeps the unsigned difference from wrapping when the position
    // lies past the received bytes.
    if (position > received || received - position < 4)
    {
        return 0;
    }
    std::uint32_t value = 0;
    // Counting i down from 3 puts the first byte lowest: bytes 10 02 00 00 give 0x0210, that is
    // 528.
    for (std::size_t i = 4; i-- > 0;)
    {
        value = (value << 8) | reply[position + i];
    }
    return value;
}

void refuse(Interface::SysMod::Command::BMICRequest& request, std::uint32_t length)
{
    Common::Log::print("BMIC Opcode 0x%02X declares a reply of %u bytes, more than a command can carry",
                       request.m_opcode, length);
    request.m_lowLevelError = Platform::SystemError::InsufficientBuffer;
}

} // namespace ReplyLength
