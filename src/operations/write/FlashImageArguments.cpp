#include "operations/write/FlashImageArguments.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"

#include <charconv>
#include <limits>
#include <string>

namespace Operations
{

namespace
{

// A decimal size with nothing but optional blanks around it.
std::optional<std::uint32_t> parseSize(const std::string& text)
{
    const std::optional<std::uint64_t> value = parsePlainDecimal(text);
    if (!value || *value > std::numeric_limits<std::uint32_t>::max())
    {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

} // namespace

std::optional<std::uint64_t> parsePlainDecimal(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string_view::npos)
    {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end)
    {
        return std::nullopt;
    }
    return value;
}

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
    const std::optional<std::uint32_t> size = parseSize(operation.getArgumentString(ATTR_NAME_BUFFER_SIZE));
    if (!size || *size > flashImage.image->size())
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_SIZE, result);
        return std::nullopt;
    }
    flashImage.bytes = std::span<const std::uint8_t>(flashImage.image->data(), *size);
    return flashImage;
}

} // namespace Operations
