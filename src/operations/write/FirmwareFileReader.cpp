/*
 * Reads a whole firmware file into memory with C stdio. Any open, seek or size failure is reported
 * as a file-read error that carries errno.
 */
#include "operations/write/FirmwareFileReader.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"

#include <cerrno>
#include <cstdio>
#include <limits>

namespace Operations
{

namespace
{

void fail(Core::OperationReturn& result)
{
    // errno is saved first because building the result could change it.
    const int error = errno;
    result = Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
    result.addAttribute(Core::Attribute(ATTR_NAME_OPERATION_FAILURE_REASON,
                                        ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR));
    result.addAttribute(Core::Attribute(ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO, std::to_string(error)));
}

} // namespace

void readFirmwareFile(const std::string& fileName, std::uint32_t& length, std::vector<std::uint8_t>& buffer,
                      Core::OperationReturn& result)
{
    // Cleared so that a failure which sets no errno, such as a size check on an empty file, does
    // not report a value left over from earlier.
    errno = 0;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr)
    {
        fail(result);
        return;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        size = std::ftell(file);
    }
    // A size of 0, a failed ftell (-1) or a size above INT32_MAX is refused, so the length always
    // fits the uint32_t output.
    if (size <= 0 || size > std::numeric_limits<std::int32_t>::max() || std::fseek(file, 0, SEEK_SET) != 0)
    {
        fail(result);
        std::fclose(file);
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    buffer = std::move(bytes);
    // buffer keeps the full file size, while length holds the count that fread returned, which can
    // be smaller.
    length = static_cast<std::uint32_t>(read);
}

} // namespace Operations
