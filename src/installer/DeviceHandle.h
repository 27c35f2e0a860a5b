#pragma once

#include "platform/DeviceIo.h"
#include "xml/CStr.h"

#include <cstdint>

// A device opened for reading and writing, with buffered I/O controls: the
// input and the output go to the driver as two buffers, each of its own
// size (they may be the same buffer).
class DeviceHandle
{
public:
    explicit DeviceHandle(const CStr& devicePath);
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
    ~DeviceHandle();

    bool isValid() const { return m_handle != Platform::InvalidDeviceHandle; }
    Platform::DeviceHandle handle() const { return m_handle; }
    // 1 when the control succeeded; bytesReturned the reply's length.
    int ioControl(std::uint32_t code, void* output, std::uint32_t outputSize, const void* input,
                  std::uint32_t inputSize);
    int ioControl(std::uint32_t code, void* output, std::uint32_t outputSize, const void* input,
                  std::uint32_t inputSize, std::uint32_t& bytesReturned);
    void close();

private:
    Platform::DeviceHandle m_handle = Platform::InvalidDeviceHandle;
};
