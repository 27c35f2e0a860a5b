/*
 * Turns a flash operation's two buffer arguments into a held registered image and a view of its
 * leading bytes to flash. Whichever argument fails gets an invalid-argument status published into
 * the result, and no image is returned.
 */
#include "operations/write/FlashImageArguments.h"

#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"

#include <string>

namespace Operations
{

bool hasImageArguments(const Core::DeviceOperation& operation)
{
    return operation.hasArgument(ATTR_NAME_BUFFER_ADDRESS) && operation.hasArgument(ATTR_NAME_BUFFER_SIZE);
}

std::optional<FlashImage> readImageArguments(const Core::DeviceOperation& operation,
                                             Core::OperationReturn& result)
{
    FlashImage flashImage;
    flashImage.image =
        Common::ImageBufferRegistry::find(operation.getArgumentString(ATTR_NAME_BUFFER_ADDRESS));
    if (!flashImage.image)
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_ADDRESS, result);
        return std::nullopt;
    }
    const std::optional<std::uint32_t> size =
        Common::strictDecimal(operation.getArgumentString(ATTR_NAME_BUFFER_SIZE));
    // An empty optional means the size text was not accepted as a number. The size may equal the
    // image but not exceed it: a 100-byte image accepts 0 through 100.
    if (!size || *size > flashImage.image->size())
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_SIZE, result);
        return std::nullopt;
    }
    // The view points into the held image's data, so it stays valid only while flashImage.image
    // keeps the image alive.
    flashImage.bytes = std::span<const std::uint8_t>(flashImage.image->data(), *size);
    return flashImage;
}

} // namespace Operations
