#pragma once

#include "core/DeviceOperation.h"
#include "core/OperationReturn.h"
#include "operations/write/FlashImageArguments.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace Operations
{

// The image of one flash run of the controller-side flashes, held for the
// run: a registered image (the buffer form: ATTR_NAME_BUFFER_ADDRESS holds
// its handle, ATTR_NAME_BUFFER_SIZE the bytes to flash) or the whole of a
// file (the file form: ATTR_NAME_FIRMWARE_FILE_NAME), read by
// readFirmwareFile and released with this object.
//
// Every reader takes the largest image the operation's commands can carry
// (their 16-bit transfer lengths, piece numbers and counts); an image of no
// bytes or of more than that is refused with ATTR_VALUE_STATUS_ARGUMENT_INVALID
// naming the argument that gave it, before anything is sent.
class FlashImageSource
{
public:
    // The buffer form: a missing address, then a missing size, is
    // ATTR_VALUE_STATUS_ARGUMENT_MISSING (the later report stands); an
    // unknown handle or a size that is not a plain number within the image
    // is ATTR_VALUE_STATUS_ARGUMENT_INVALID (readImageArguments).
    static std::optional<FlashImageSource> fromBuffer(const Core::DeviceOperation& operation,
                                                      Core::OperationReturn& result,
                                                      std::uint32_t maximumSize);
    // The buffer form when both buffer arguments are given, else the file
    // form: a missing file name is ATTR_VALUE_STATUS_ARGUMENT_MISSING naming
    // it; a file that cannot be read, the file-read failure.
    static std::optional<FlashImageSource> fromBufferOrFile(const Core::DeviceOperation& operation,
                                                            Core::OperationReturn& result,
                                                            std::uint32_t maximumSize);

    std::span<const std::uint8_t> bytes() const;

private:
    FlashImageSource() = default;

    FlashImage m_held;
    std::vector<std::uint8_t> m_file;
    std::uint32_t m_fileLength = 0;
};

// Reports each argument not given as ATTR_VALUE_STATUS_ARGUMENT_MISSING, in
// order (the last report stands); true when all were given.
bool requireArguments(const Core::DeviceOperation& operation, std::initializer_list<const char*> names,
                      Core::OperationReturn& result);

} // namespace Operations
