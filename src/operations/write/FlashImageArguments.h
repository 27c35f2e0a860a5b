#pragma once

#include "common/ImageBufferRegistry.h"
#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Operations
{

// The image a flash operation was handed in memory: ATTR_NAME_BUFFER_ADDRESS
// holds the handle text of an image registered with
// Common::ImageBufferRegistry, ATTR_NAME_BUFFER_SIZE the number of its bytes
// to flash (decimal). The image is held for as long as this object lives.
struct FlashImage
{
    Common::ImageBufferRegistry::Image image;
    std::span<const std::uint8_t> bytes;
};

// True when both buffer arguments are present.
bool hasImageArguments(const Core::DeviceOperation& operation);

// Reads the buffer arguments. A handle that names no registered image, or a
// size that is not a plain decimal number or exceeds the image, publishes
// ATTR_VALUE_STATUS_ARGUMENT_INVALID naming the argument into the result and
// answers nothing; no argument can make the operation read anything but a
// registered image.
std::optional<FlashImage> readImageArguments(const Core::DeviceOperation& operation,
                                             Core::OperationReturn& result);

} // namespace Operations
