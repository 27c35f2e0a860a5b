#include "platform/DeviceIo.h"

#include "platform/SystemError.h"

#include <mutex>
#include <utility>

namespace Platform
{
namespace
{

struct BackendSlot
{
    std::mutex mutex;
    std::shared_ptr<DeviceIoBackend> backend;
};

BackendSlot& slot()
{
    static BackendSlot s;
    return s;
}

} // namespace

void DeviceIo::installBackend(std::shared_ptr<DeviceIoBackend> backend)
{
    auto& s = slot();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.backend = std::move(backend);
}

std::shared_ptr<DeviceIoBackend> DeviceIo::backend()
{
    auto& s = slot();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.backend;
}

DeviceOpenResult DeviceIo::open(const std::string& path, DeviceAccess access)
{
    auto current = backend();
    if (!current)
    {
        return DeviceOpenResult{InvalidDeviceHandle, SystemError::FileNotFound};
    }
    DeviceOpenResult result = current->open(path, access);
    if (!result.isOpen() && result.error == 0)
    {
        // A failed open always carries a reason.
        result.error = SystemError::FileNotFound;
    }
    if (result.isOpen())
    {
        result.error = 0;
    }
    return result;
}

IoControlResult DeviceIo::ioControl(DeviceHandle handle, std::uint32_t controlCode,
                                    std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    auto current = backend();
    if (!current || handle == InvalidDeviceHandle)
    {
        return IoControlResult{false, 0, SystemError::InvalidHandle};
    }
    IoControlResult result = current->ioControl(handle, controlCode, buffer, data);
    if (result.success)
    {
        result.error = 0;
    }
    else if (result.error == 0)
    {
        // A failed control always carries a reason.
        result.error = SystemError::IoDevice;
    }
    return result;
}

void DeviceIo::close(DeviceHandle handle)
{
    if (handle == InvalidDeviceHandle)
    {
        return;
    }
    if (auto current = backend())
    {
        current->close(handle);
    }
}

} // namespace Platform
