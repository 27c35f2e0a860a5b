#pragma once

#include "platform/DeviceIo.h"
#include "platform/SystemError.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace SysModTest
{

// A scripted stand-in for the storage drivers: it records every I/O control
// (code, a copy of the request buffer and data as sent, the virtual time of
// the call) and answers from a queue of scripted replies; with the queue
// empty it answers success without touching the buffer.
class FakeStorageDriver : public Platform::DeviceIoBackend
{
public:
    using Reply = std::function<Platform::IoControlResult(std::span<std::uint8_t> buffer,
                                                          std::span<std::uint8_t> data)>;

    struct Call
    {
        Platform::DeviceHandle handle = Platform::InvalidDeviceHandle;
        std::uint32_t controlCode = 0;
        std::vector<std::uint8_t> buffer;
        std::vector<std::uint8_t> data;
        std::uint64_t timeMs = 0;
    };

    Platform::DeviceOpenResult open(const std::string& path, Platform::DeviceAccess access) override;
    Platform::IoControlResult ioControl(Platform::DeviceHandle handle, std::uint32_t controlCode,
                                        std::span<std::uint8_t> buffer,
                                        std::span<std::uint8_t> data) override;
    void close(Platform::DeviceHandle handle) override;

    // Scripting.
    void refuseOpen(const std::string& path, std::uint32_t error) { m_openErrors[path] = error; }
    void reply(Reply reply) { m_replies.push_back(std::move(reply)); }
    // Replies that fill the buffer as the driver would and succeed.
    void replyOk(std::function<void(std::span<std::uint8_t>, std::span<std::uint8_t>)> fill = nullptr);
    void replyError(std::uint32_t error, int times = 1);

    std::vector<Call> m_calls;
    std::vector<std::string> m_openedPaths;
    std::vector<Platform::DeviceAccess> m_openAccess;
    std::vector<Platform::DeviceHandle> m_closed;

private:
    std::map<std::string, std::uint32_t> m_openErrors;
    std::deque<Reply> m_replies;
    Platform::DeviceHandle m_nextHandle = 100;
};

// Installs a fresh fake for its lifetime and puts back whatever backend was
// installed before.
class FakeDriverScope
{
public:
    FakeDriverScope();
    ~FakeDriverScope();
    FakeDriverScope(const FakeDriverScope&) = delete;
    FakeDriverScope& operator=(const FakeDriverScope&) = delete;
    FakeStorageDriver& driver() const { return *m_driver; }

private:
    std::shared_ptr<FakeStorageDriver> m_driver;
    std::shared_ptr<Platform::DeviceIoBackend> m_previous;
};

} // namespace SysModTest
