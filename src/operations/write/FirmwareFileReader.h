#pragma once

#include "core/OperationReturn.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Operations
{

// Reads a whole firmware image file (the path as the client gave it) into
// `buffer` and its byte count into `length`. A file that cannot be opened,
// is empty or whose size cannot be taken (2 GiB or more) replaces the result
// by ATTR_VALUE_STATUS_FAILURE with ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR
// and the errno of that moment, and leaves both outputs as they were. A file
// that reads shorter than its size gives the bytes read.
void readFirmwareFile(const std::string& fileName, std::uint32_t& length, std::vector<std::uint8_t>& buffer,
                      Core::OperationReturn& result);

} // namespace Operations
