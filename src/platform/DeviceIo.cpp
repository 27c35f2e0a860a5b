/*
 * Routes device opens, control calls and closes through one process-wide backend held in a locked
 * value. Installing a backend or a reason replaces both fields together. Each call fetches the
 * backend once, and its local shared pointer keeps that backend alive for the call even if another
 * thread installs a new one meanwhile. When there is no backend, or the handle is invalid, a fixed
 * error is returned and the backend is never called. Results are normalised so that success
 * carries error 0 and failure always carries a nonzero reason.
 */
#include "platform/DeviceIo.h"

#include "platform/LockedValue.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{

// The backend, or the reason there is none.
struct Installed
{
    std::shared_ptr<DeviceIoBackend> backend;
    std::optional<std::string> unavailable;
};

LockedValue<Installed>& installed()
{
    static LockedValue<Installed> value;
    return value;
}

} // namespace

void DeviceIo::installBackend(std::shared_ptr<DeviceIoBackend> backend)
{
    // Installing a backend clears any earlier unavailability reason.
    installed().set(Installed{std::move(backend), std::nullopt});
}

void DeviceIo::installUnavailable(std::string reason)
{
    // Drops the backend as well, so every later open fails and every later control call reports an
    // invalid handle.
    installed().set(Installed{nullptr, std::move(reason)});
}

std::optional<std::string> DeviceIo::unavailableReason()
{
    return installed().get().unavailable;
}

std::shared_ptr<DeviceIoBackend> DeviceIo::backend()
{
    return installed().get().backend;
}

DeviceOpenResult DeviceIo::open(const std::string& path, DeviceAccess access)
{
    auto current = backend();
    if (!current)
    {
        // Having no backend is reported as file not found, not as a handle error.
        return DeviceOpenResult{InvalidDeviceHandle, SystemError::FileNotFound};
    }
    DeviceOpenResult result = current->open(path, access);
    if (result.isOpen())
    {
        // An open handle discards any error code the backend may also have set.
        result.error = 0;
    }
    else if (result.error == 0)
    {
        // A failed open always carries a reason.
        result.error = SystemError::FileNotFound;
    }
    return result;
}

// Default for backends that have no buffered control of their own: input and output share one
// buffer sized to the larger. Example: 8 input bytes and a 32-byte output give a 32-byte request,
// with the first 8 bytes from input and the rest zero. The count is clipped to the output size
// before copying back, so a backend that reports 40 bytes still copies only 32.
IoControlResult DeviceIoBackend::bufferedControl(DeviceHandle handle, std::uint32_t controlCode,
                                                 std::span<const std::uint8_t> input,
                                                 std::span<std::uint8_t> output)
{
    std::vector<std::uint8_t> request(input.begin(), input.end());
    request.resize(std::max(input.size(), output.size()));
    // The data span is passed empty; everything travels in request.
    IoControlResult result = ioControl(handle, controlCode, request, {});
    if (result.success)
    {
        result.bytesReturned =
            static_cast<std::uint32_t>(std::min<std::size_t>(result.bytesReturned, output.size()));
        std::copy_n(request.begin(), result.bytesReturned, output.begin());
    }
    return result;
}

namespace
{

// A failed control always carries a reason.
IoControlResult withReason(IoControlResult result)
{
    if (result.success)
    {
        result.error = 0;
    }
    else if (result.error == 0)
    {
        result.error = SystemError::IoDevice;
    }
    return result;
}

} // namespace

IoControlResult DeviceIo::ioControl(DeviceHandle handle, std::uint32_t controlCode,
                                    std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    auto current = backend();
    // Checked here so that the backend never receives the invalid handle.
    if (!current || handle == InvalidDeviceHandle)
    {
        return IoControlResult{false, 0, SystemError::InvalidHandle};
    }
    return withReason(current->ioControl(handle, controlCode, buffer, data));
}

IoControlResult DeviceIo::bufferedControl(DeviceHandle handle, std::uint32_t controlCode,
                                          std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    auto current = backend();
    if (!current || handle == InvalidDeviceHandle)
    {
        return IoControlResult{false, 0, SystemError::InvalidHandle};
    }
    return withReason(current->bufferedControl(handle, controlCode, input, output));
}

void DeviceIo::close(DeviceHandle handle)
{
    // Closing the invalid handle does nothing. With no backend installed, the handle is dropped
    // without any call.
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
