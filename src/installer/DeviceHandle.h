#pragma once

#include "platform/DeviceIo.h"
#include "xml/CStr.h"

#include <cstdint>

// A device opened for reading and writing, with buffered I/O controls: the
// input is copied into the output buffer when they differ, the output buffer
// carries the request and the reply.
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
