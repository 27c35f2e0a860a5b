#include "installer/DeviceHandle.h"

#include "common/UtfConversion.h"

#include <algorithm>
#include <cstring>
#include <span>

DeviceHandle::DeviceHandle(const CStr& devicePath)
{
    const Platform::DeviceOpenResult opened =
        Platform::DeviceIo::open(util::u16tou8(devicePath, '\x1A'), Platform::DeviceAccess::ReadWrite);
    m_handle = opened.handle;
}

DeviceHandle::~DeviceHandle()
{
    close();
}

int DeviceHandle::ioControl(std::uint32_t code, void* output, std::uint32_t outputSize, const void* input,
                            std::uint32_t inputSize)
{
    std::uint32_t bytes = 0;
    return ioControl(code, output, outputSize, input, inputSize, bytes);
}

int DeviceHandle::ioControl(std::uint32_t code, void* output, std::uint32_t outputSize, const void* input,
                            std::uint32_t inputSize, std::uint32_t& bytesReturned)
{
    bytesReturned = 0;
    if (!isValid() || output == nullptr || (input != nullptr && inputSize > outputSize))
    {
        return 0;
    }
    if (input != nullptr && input != output)
    {
        std::memmove(output, input, inputSize);
    }
    const Platform::IoControlResult result = Platform::DeviceIo::ioControl(
        m_handle, code, std::span<std::uint8_t>(static_cast<std::uint8_t*>(output), outputSize), {});
    bytesReturned = std::min(result.bytesReturned, outputSize);
    return result.success ? 1 : 0;
}

void DeviceHandle::close()
{
    if (isValid())
    {
        Platform::DeviceIo::close(m_handle);
        m_handle = Platform::InvalidDeviceHandle;
    }
}
