#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace Platform
{

// Handle of an open device node. The value is chosen by the backend that
// opened the node; InvalidDeviceHandle never names an open node.
using DeviceHandle = std::uint64_t;
constexpr DeviceHandle InvalidDeviceHandle = ~DeviceHandle{0};

enum class DeviceAccess
{
    ReadOnly,
    ReadWrite,
};

// Outcome of opening a device node: a handle, or the host error code
// (Platform::SystemError) when the node could not be opened.
struct DeviceOpenResult
{
    DeviceHandle handle = InvalidDeviceHandle;
    std::uint32_t error = 0;

    bool isOpen() const { return handle != InvalidDeviceHandle; }
};

// Outcome of one I/O control: success with the number of bytes the driver
// returned, or the host error code of the failure (busy = 170, access
// denied = 5, ...).
struct IoControlResult
{
    bool success = false;
    std::uint32_t bytesReturned = 0;
    std::uint32_t error = 0;
};

// What stands in for the host's storage drivers: the simulated machine, or a
// test's scripted fake.
//
// An I/O control carries one request buffer that is both input and output
// (the records of platform/StorageIoRecords.h, little-endian bytes at fixed
// offsets). Host records that hold a pointer to a separate data buffer
// (SCSI_PASS_THROUGH_DIRECT and ATA_PASS_THROUGH_DIRECT) do not carry it in
// their bytes: the pointer field is zero and the data buffer travels as the
// second span of the call, `data`, whose size is the record's transfer
// length. Every other control passes an empty `data`.
//
// A backend must never trust the sizes or contents of the buffers it gets:
// it judges them and refuses a malformed request with an error code.
class DeviceIoBackend
{
public:
    virtual ~DeviceIoBackend() = default;

    virtual DeviceOpenResult open(const std::string& path, DeviceAccess access) = 0;
    virtual IoControlResult ioControl(DeviceHandle handle, std::uint32_t controlCode,
                                      std::span<std::uint8_t> buffer, std::span<std::uint8_t> data) = 0;
    // A control whose input and output are buffers of their own, each of
    // its own size (they may be the same memory); bytesReturned counts the
    // output written. A backend whose drivers take one request buffer (the
    // simulated machine's) gets, through ioControl, the input followed by
    // zeros up to the larger of the two sizes, and its reply is copied out,
    // cut to the output's size.
    virtual IoControlResult bufferedControl(DeviceHandle handle, std::uint32_t controlCode,
                                            std::span<const std::uint8_t> input,
                                            std::span<std::uint8_t> output);
    virtual void close(DeviceHandle handle) = 0;
};

// The system's one door to device nodes. A process-wide backend answers every
// call; with none installed every open fails with "file not found" and every
// I/O control with "invalid handle".
//
// A backend that could not be made leaves its reason instead: the devices are
// then not merely absent but unreachable, and a caller that looks at
// unavailableReason() can tell the two apart.
class DeviceIo
{
public:
    // Installs the backend (null removes it) and clears any reason left by
    // installUnavailable. Calls already running finish on the backend they
    // started with.
    static void installBackend(std::shared_ptr<DeviceIoBackend> backend);
    static std::shared_ptr<DeviceIoBackend> backend();
    // Removes the backend and keeps the reason none could be installed.
    static void installUnavailable(std::string reason);
    // Why no backend could be installed; empty while none failed.
    static std::optional<std::string> unavailableReason();

    static DeviceOpenResult open(const std::string& path, DeviceAccess access);
    static IoControlResult ioControl(DeviceHandle handle, std::uint32_t controlCode,
                                     std::span<std::uint8_t> buffer, std::span<std::uint8_t> data = {});
    // The backend's bufferedControl: input and output as two buffers.
    static IoControlResult bufferedControl(DeviceHandle handle, std::uint32_t controlCode,
                                           std::span<const std::uint8_t> input,
                                           std::span<std::uint8_t> output);
    // Closing InvalidDeviceHandle does nothing.
    static void close(DeviceHandle handle);
};

} // namespace Platform
