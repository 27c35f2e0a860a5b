#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"

#include <cstdint>

namespace Operations
{

// The largest transfer the driver of a device's controller takes: 258048
// bytes for the drivers of two controller families, else what the 24-bit
// length field of WRITE BUFFER holds (16777215).
std::uint32_t driverTransferLimit(const Common::shared_ptr<Core::Device>& device);

} // namespace Operations
