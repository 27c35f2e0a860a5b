/*
 * Builds the SANITIZE CDB from the masked service action and the two flag bits. The service action
 * then decides whether the request carries the parameter list held in the command or no data at
 * all.
 */
#include "commands/SCSISanitize.h"

#include "commands/ByteOrder.h"

namespace
{

constexpr std::uint8_t Immediate = 0x80;
constexpr std::uint8_t UnrestrictedExit = 0x20;
constexpr std::uint8_t ServiceActionMask = 0x1F;

// True for every action except these three, so Overwrite, and any other value within the mask,
// sends the list.
bool sendsParameters(std::uint8_t serviceAction)
{
    return serviceAction != SCSISanitize::BlockErase && serviceAction != SCSISanitize::CryptographicErase &&
           serviceAction != SCSISanitize::ExitFailureMode;
}

} // namespace

SCSISanitize::SCSISanitize(std::uint8_t serviceAction, bool allowUnrestrictedExit)
{
    // Only the low five bits form the service action, so 0x21 becomes 0x01, which is Overwrite.
    const std::uint8_t action = serviceAction & ServiceActionMask;
    m_cdb[0] = Opcode;
    m_cdb[1] = static_cast<std::uint8_t>(Immediate | (allowUnrestrictedExit ? UnrestrictedExit : 0) | action);
    setCdb(m_cdb);
    if (sendsParameters(action))
    {
        // One overwrite pass, a pattern of 4 bytes (all zero).
        m_parameters = {0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
        // The length in bytes 7-8 is 8, the size of the list held in the command.
        ByteOrder::putBe(m_cdb, 7, m_parameters.size(), 2);
        setDataOut(m_parameters);
    }
    else
    {
        setNoData();
    }
}
