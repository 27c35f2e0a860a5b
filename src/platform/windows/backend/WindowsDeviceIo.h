#pragma once

#include "platform/DeviceIo.h"

namespace Platform::Windows
{

// The storage drivers of the machine: a device node is opened with
// CreateFileW and each control goes to DeviceIoControl with the request
// buffer as both input and output. Where the driver's record carries the
// address of a data buffer (the pass-through direct records) or its own
// address (the adapter control record), the address is written into the
// record for the call and zeroed again before the caller sees it.
class WindowsDeviceIo : public DeviceIoBackend
{
public:
    DeviceOpenResult open(const std::string& path, DeviceAccess access) override;
    IoControlResult ioControl(DeviceHandle handle, std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                              std::span<std::uint8_t> data) override;
    // DeviceIoControl with the two buffers as they are. A control whose
    // record carries an address is refused: only ioControl writes it.
    IoControlResult bufferedControl(DeviceHandle handle, std::uint32_t controlCode,
                                    std::span<const std::uint8_t> input,
                                    std::span<std::uint8_t> output) override;
    void close(DeviceHandle handle) override;
};

} // namespace Platform::Windows
