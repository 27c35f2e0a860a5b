#pragma once

#include <cstdint>
#include <span>

namespace Interface::SysMod
{

// What a SCSI completion asks of the sender of a command that may be sent
// again as it is (a WRITE BUFFER piece, an INQUIRY), by one rule for every
// such sender: UNIT ATTENTION (CHECK CONDITION, sense key 6, which a device
// reports after every reset) is resent at once, up to 10 times; TASK SET FULL
// and BUSY are resent after a 50 ms pause, up to 12000 times. RECOVERED ERROR
// (CHECK CONDITION, sense key 1) completed the command.
enum class ScsiRetry
{
    None,
    AtOnce,
    AfterPause,
};

constexpr unsigned MaxUnitAttentionRetries = 10;
constexpr unsigned MaxQueueFullRetries = 12000;
constexpr std::uint32_t QueueFullPauseMs = 50;

ScsiRetry scsiRetryOf(std::uint8_t scsiStatus, std::span<const std::uint8_t> sense);
bool isRecoveredError(std::uint8_t scsiStatus, std::span<const std::uint8_t> sense);

} // namespace Interface::SysMod
