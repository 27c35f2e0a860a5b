/*
 * Classifies a SCSI completion by its status byte and the sense key taken from fixed or descriptor
 * sense data. Both public checks share one sense-key reader, which returns 0xFF when the format is
 * unknown or the buffer is too short.
 */
#include "sysmod/ScsiRetry.h"

namespace Interface::SysMod
{

namespace
{

constexpr std::uint8_t CheckCondition = 0x02;
constexpr std::uint8_t Busy = 0x08;
constexpr std::uint8_t TaskSetFull = 0x28;
constexpr std::uint8_t RecoveredError = 0x01;
constexpr std::uint8_t UnitAttention = 0x06;

// The sense key of fixed or descriptor sense data; none (0xFF) for anything
// else or too few bytes.
std::uint8_t senseKey(std::span<const std::uint8_t> sense)
{
    if (sense.empty())
    {
        return 0xFF;
    }
    // Bit 7 is masked off, so a first byte of 0xF0 counts as fixed format 0x70.
    const std::uint8_t format = sense[0] & 0x7F;
    // Fixed sense keeps the key in byte 2 and descriptor sense in byte 1; each needs that byte
    // present, so a two-byte fixed buffer yields 0xFF.
    if ((format == 0x70 || format == 0x71) && sense.size() > 2)
    {
        return sense[2] & 0x0F;
    }
    if ((format == 0x72 || format == 0x73) && sense.size() > 1)
    {
        return sense[1] & 0x0F;
    }
    return 0xFF;
}

} // namespace

ScsiRetry scsiRetryOf(std::uint8_t scsiStatus, std::span<const std::uint8_t> sense)
{
    // A CHECK CONDITION with any key other than unit attention is not retried.
    if (scsiStatus == CheckCondition && senseKey(sense) == UnitAttention)
    {
        return ScsiRetry::AtOnce;
    }
    if (scsiStatus == TaskSetFull || scsiStatus == Busy)
    {
        return ScsiRetry::AfterPause;
    }
    return ScsiRetry::None;
}

bool isRecoveredError(std::uint8_t scsiStatus, std::span<const std::uint8_t> sense)
{
    // Needs both CHECK CONDITION and key 1; a key of 1 under any other status does not count.
    return scsiStatus == CheckCondition && senseKey(sense) == RecoveredError;
}

} // namespace Interface::SysMod
