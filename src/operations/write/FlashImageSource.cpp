/*
 * Builds the image of a controller-side flash from either a registered buffer or the whole of a
 * firmware file, and checks that its byte count is between 1 and the caller's maximum.
 * fromBufferOrFile takes the buffer form only when both buffer arguments are present and otherwise
 * uses the file name; fromBuffer demands both buffer arguments. Each failure publishes a status
 * into the result and returns no source. bytes() then gives one view over whichever form was
 * loaded.
 */
#include "operations/write/FlashImageSource.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/write/FirmwareFileReader.h"

namespace Operations
{

namespace
{

// An empty image is refused for every flash that takes its image here, the
// drive and tape flashes included: a flash of nothing would send no piece
// and answer success, a failure reported as a success.
bool withinLimit(std::size_t size, std::uint32_t maximumSize)
{
    // With a maximumSize of 65535, sizes 1 through 65535 pass, while 0 and 65536 fail.
    return size != 0 && size <= maximumSize;
}

} // namespace

bool requireArguments(const Core::DeviceOperation& operation, std::initializer_list<const char*> names,
                      Core::OperationReturn& result)
{
    // Every name is checked instead of stopping at the first missing one, so each missing argument
    // gets its own report.
    bool given = true;
    for (const char* name : names)
    {
        if (!operation.hasArgument(name))
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, name, result);
            given = false;
        }
    }
    return given;
}

std::optional<FlashImageSource> FlashImageSource::fromBuffer(const Core::DeviceOperation& operation,
                                                             Core::OperationReturn& result,
                                                             std::uint32_t maximumSize)
{
    if (!requireArguments(operation, {ATTR_NAME_BUFFER_ADDRESS, ATTR_NAME_BUFFER_SIZE}, result))
    {
        return std::nullopt;
    }
    std::optional<FlashImage> image = readImageArguments(operation, result);
    if (!image)
    {
        return std::nullopt;
    }
    // This runs after readImageArguments, so the size compared is the requested byte count, not
    // the size of the whole registered image.
    if (!withinLimit(image->bytes.size(), maximumSize))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_SIZE, result);
        return std::nullopt;
    }
    FlashImageSource source;
    // Moving the image in keeps the handle, and with it the data the view points into, alive for
    // as long as the source lives.
    source.m_held = std::move(*image);
    return source;
}

std::optional<FlashImageSource> FlashImageSource::fromBufferOrFile(const Core::DeviceOperation& operation,
                                                                   Core::OperationReturn& result,
                                                                   std::uint32_t maximumSize)
{
    // A single buffer argument given without the other falls through to the file form, where only
    // the file name is required.
    if (hasImageArguments(operation))
    {
        return fromBuffer(operation, result, maximumSize);
    }
    if (!requireArguments(operation, {ATTR_NAME_FIRMWARE_FILE_NAME}, result))
    {
        return std::nullopt;
    }
    FlashImageSource source;
    readFirmwareFile(operation.getArgumentString(ATTR_NAME_FIRMWARE_FILE_NAME), source.m_fileLength,
                     source.m_file, result);
    // readFirmwareFile reports a failure only through the result and leaves the length and the
    // vector as they were.
    if (!result.isSuccess())
    {
        return std::nullopt;
    }
    // The limit applies to the length the reader reported, which for a file that reads short is
    // the count of bytes actually read.
    if (!withinLimit(source.m_fileLength, maximumSize))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_FIRMWARE_FILE_NAME, result);
        return std::nullopt;
    }
    return source;
}

std::span<const std::uint8_t> FlashImageSource::bytes() const
{
    // A held image handle marks the buffer form; its view already covers only the requested size.
    if (m_held.image)
    {
        return m_held.bytes;
    }
    // The count comes from m_fileLength, not from m_file.size().
    return std::span<const std::uint8_t>(m_file.data(), m_fileLength);
}

} // namespace Operations
