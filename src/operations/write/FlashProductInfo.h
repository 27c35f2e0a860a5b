#pragma once

#include "core/OperationReturn.h"

#include <cstdint>

namespace Operations
{

// The flash parameters of one enclosure model: the download mode (7, 0x0E,
// or 0xEF for a 0x0E download activated by a separate 0x0F), the piece size
// of a 0x0E download, how long to wait after resetting the SEPs, whether a
// download that ended in a flash error may still be followed by the reset,
// and whether several SEPs of the model are flashed in box order (above 1).
struct FlashProductInfo
{
    static constexpr std::uint8_t ModeOffsetsAndSave = 0x07;
    static constexpr std::uint8_t ModeOffsetsSaveDefer = 0x0E;
    static constexpr std::uint8_t ModeDeferThenActivate = 0xEF;

    std::uint8_t m_mode = ModeDeferThenActivate;
    std::uint32_t m_chunkSize = 4096;
    std::uint32_t m_waitMs = 20;
    std::uint8_t m_resetOnFlashError = 0;
    std::uint8_t m_boxOrdering = 0xFF;

    // Whether the SEPs may be reset after a download that ended with this
    // result: only for the 0xEF mode; always after a success; after a
    // failure only when the model allows a reset after a flash error and the
    // failure is one (every entry of a failure list is one).
    bool resetAllowed(const Core::OperationReturn& result) const;
};

} // namespace Operations
