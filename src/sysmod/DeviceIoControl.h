#pragma once

#include "platform/DeviceIo.h"

#include <cstdint>
#include <span>

namespace Interface::SysMod
{

// Tries every I/O control of the layer is given.
constexpr unsigned DefaultIoControlTries = 10;

// One I/O control on an open node, tried again while the device answers
// busy: up to `tries` controls with waits of 1, 2, 4, 8 and then 10 seconds
// between them. Any other error ends at once. `buffer` is input and output;
// `data` is the separate data buffer of the pass-through direct records.
bool deviceIoControlWithRetry(Platform::DeviceHandle handle, std::uint32_t controlCode,
                              std::span<std::uint8_t> buffer, std::uint32_t& bytesReturned,
                              std::uint32_t& lowLevelError, unsigned tries,
                              std::span<std::uint8_t> data = {});

} // namespace Interface::SysMod
