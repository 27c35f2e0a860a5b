#include "platform/windows/backend/WindowsDeviceIo.h"

#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"
#include "platform/windows/WideText.h"

#include <climits>
#include <cstring>
#include <optional>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform::Windows
{
namespace
{

namespace Codes = StorageIo::IoctlCode;

// Where the record of the control holds a pointer, and to what: the data
// buffer of a pass-through direct request (whose transfer length the record
// holds at the second offset), or the record itself.
struct PointerField
{
    std::size_t offset = 0;
    std::size_t recordSize = 0;
    bool toData = false;
    std::size_t transferLength = 0;
};

std::optional<PointerField> pointerField(std::uint32_t controlCode)
{
    switch (controlCode)
    {
    case Codes::ScsiPassThroughDirect:
        return PointerField{StorageIo::ScsiPassThroughDirect::DataBuffer,
                            StorageIo::ScsiPassThroughDirect::Size, true,
                            StorageIo::ScsiPassThroughDirect::DataTransferLength};
    case Codes::AtaPassThroughDirect:
        return PointerField{StorageIo::AtaPassThroughDirect::DataBuffer,
                            StorageIo::AtaPassThroughDirect::Size, true,
                            StorageIo::AtaPassThroughDirect::DataTransferLength};
    case StorageIo::AacApi::ControlCode::AdapterControl:
        return PointerField{StorageIo::AacApi::AdapterControl::SelfAddress,
                            StorageIo::AacApi::AdapterControl::Size, false};
    default:
        return std::nullopt;
    }
}

void writeAddress(std::span<std::uint8_t> buffer, std::size_t offset, const void* address)
{
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    for (std::size_t i = 0; i < 8; ++i)
    {
        buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

HANDLE toHandle(DeviceHandle handle)
{
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
}

} // namespace

DeviceOpenResult WindowsDeviceIo::open(const std::string& path, DeviceAccess access)
{
    const DWORD rights = access == DeviceAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    HANDLE handle = ::CreateFileW(WideText::fromUtf8(path).c_str(), rights,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        return DeviceOpenResult{InvalidDeviceHandle, static_cast<std::uint32_t>(::GetLastError())};
    }
    return DeviceOpenResult{static_cast<DeviceHandle>(reinterpret_cast<std::uintptr_t>(handle)), 0};
}

IoControlResult WindowsDeviceIo::ioControl(DeviceHandle handle, std::uint32_t controlCode,
                                           std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    if (buffer.size() > UINT_MAX)
    {
        return IoControlResult{false, 0, SystemError::InvalidParameter};
    }
    const auto field = pointerField(controlCode);
    // A data buffer goes only with a record that has a place for its
    // address, and a record with such a place must be whole.
    if ((!data.empty() && (!field || !field->toData)) || (field && buffer.size() < field->recordSize))
    {
        return IoControlResult{false, 0, SystemError::InvalidParameter};
    }
    // The driver moves as many bytes as the record says: never more than the
    // data buffer holds.
    if (field && field->toData &&
        StorageIo::readLe32(std::span<const std::uint8_t>(buffer), field->transferLength) > data.size())
    {
        return IoControlResult{false, 0, SystemError::InvalidParameter};
    }
    if (field)
    {
        writeAddress(buffer, field->offset,
                     field->toData ? static_cast<const void*>(data.data()) : buffer.data());
    }
    DWORD returned = 0;
    const BOOL ok =
        ::DeviceIoControl(toHandle(handle), controlCode, buffer.data(), static_cast<DWORD>(buffer.size()),
                          buffer.data(), static_cast<DWORD>(buffer.size()), &returned, nullptr);
    const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
    if (field)
    {
        writeAddress(buffer, field->offset, nullptr);
    }
    if (!ok)
    {
        return IoControlResult{false, 0, static_cast<std::uint32_t>(error)};
    }
    return IoControlResult{true, static_cast<std::uint32_t>(returned), 0};
}

IoControlResult WindowsDeviceIo::bufferedControl(DeviceHandle handle, std::uint32_t controlCode,
                                                 std::span<const std::uint8_t> input,
                                                 std::span<std::uint8_t> output)
{
    if (input.size() > UINT_MAX || output.size() > UINT_MAX || pointerField(controlCode))
    {
        return IoControlResult{false, 0, SystemError::InvalidParameter};
    }
    DWORD returned = 0;
    // The system reads the input only: the call takes it without const.
    if (!::DeviceIoControl(toHandle(handle), controlCode,
                           input.empty() ? nullptr : const_cast<std::uint8_t*>(input.data()),
                           static_cast<DWORD>(input.size()), output.empty() ? nullptr : output.data(),
                           static_cast<DWORD>(output.size()), &returned, nullptr))
    {
        return IoControlResult{false, 0, static_cast<std::uint32_t>(::GetLastError())};
    }
    return IoControlResult{true, static_cast<std::uint32_t>(returned), 0};
}

void WindowsDeviceIo::close(DeviceHandle handle)
{
    ::CloseHandle(toHandle(handle));
}

} // namespace Platform::Windows
