/*
 * Wraps one device handle opened for reading and writing. The constructor opens the path, and
 * ioControl passes the input and output buffers to the platform's buffered control call. close,
 * which the destructor also runs, releases the handle once and marks it invalid, so a second close
 * does nothing.
 */
#include "installer/DeviceHandle.h"

#include "common/UtfConversion.h"

#include <algorithm>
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
    // The byte count is discarded; callers that need the reply length use the other overload.
    return ioControl(code, output, outputSize, input, inputSize, bytes);
}

int DeviceHandle::ioControl(std::uint32_t code, void* output, std::uint32_t outputSize, const void* input,
                            std::uint32_t inputSize, std::uint32_t& bytesReturned)
{
    bytesReturned = 0;
    // An invalid handle or a missing output buffer fails with 0 and a count of 0, without calling
    // the platform.
    if (!isValid() || output == nullptr)
    {
        return 0;
    }
    // A null input is passed as an empty span, whatever inputSize says.
    const Platform::IoControlResult result = Platform::DeviceIo::bufferedControl(
        m_handle, code,
        std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(input),
                                      input != nullptr ? inputSize : 0),
        std::span<std::uint8_t>(static_cast<std::uint8_t*>(output), outputSize));
    // The count is capped at outputSize, so it never exceeds the caller's buffer.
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
