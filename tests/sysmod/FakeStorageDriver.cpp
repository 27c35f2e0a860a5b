/*
 * Records what device code does through the device I/O backend and answers it from a script. open
 * logs the path and access, then returns either a scripted refusal or the next handle. ioControl
 * logs copies of both spans with the clock time, then runs the oldest queued reply, or succeeds
 * when the queue is empty. close logs the handle. FakeDriverScope installs the fake as the backend
 * for the scope's lifetime, so code under test must run while a scope is alive.
 */
#include "sysmod/FakeStorageDriver.h"

#include "platform/Clock.h"

namespace SysModTest
{

Platform::DeviceOpenResult FakeStorageDriver::open(const std::string& path, Platform::DeviceAccess access)
{
    // Both are recorded before the refusal check, so refused opens still show up as attempts.
    m_openedPaths.push_back(path);
    m_openAccess.push_back(access);
    auto refused = m_openErrors.find(path);
    if (refused != m_openErrors.end())
    {
        // A refusal returns the scripted error and does not use up a handle number.
        return Platform::DeviceOpenResult{Platform::InvalidDeviceHandle, refused->second};
    }
    // Handles count up from 100: the first successful open gets 100 and the next gets 101.
    return Platform::DeviceOpenResult{m_nextHandle++, 0};
}

Platform::IoControlResult FakeStorageDriver::ioControl(Platform::DeviceHandle handle,
                                                       std::uint32_t controlCode,
                                                       std::span<std::uint8_t> buffer,
                                                       std::span<std::uint8_t> data)
{
    // The copies are taken before any reply runs. A Call therefore holds the bytes as sent, even
    // when the reply rewrites the buffer afterwards.
    m_calls.push_back(Call{handle, controlCode, std::vector<std::uint8_t>(buffer.begin(), buffer.end()),
                           std::vector<std::uint8_t>(data.begin(), data.end()),
                           Platform::Clock::monotonicMs()});
    if (m_replies.empty())
    {
        // The default answer leaves the buffer untouched and reports its whole size as the bytes
        // returned.
        return Platform::IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
    }
    // Replies are first in, first out, and each one answers exactly one control.
    Reply next = std::move(m_replies.front());
    m_replies.pop_front();
    return next(buffer, data);
}

void FakeStorageDriver::close(Platform::DeviceHandle handle)
{
    m_closed.push_back(handle);
}

void FakeStorageDriver::replyOk(std::function<void(std::span<std::uint8_t>, std::span<std::uint8_t>)> fill)
{
    reply(
        [fill](std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
        {
            if (fill)
            {
                fill(buffer, data);
            }
            // The success report counts the whole buffer, whatever fill wrote.
            return Platform::IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
        });
}

void FakeStorageDriver::replyError(std::uint32_t error, int times)
{
    // A times value of zero or less queues nothing.
    for (int i = 0; i < times; ++i)
    {
        reply(
            [error](std::span<std::uint8_t>, std::span<std::uint8_t>) {
                return Platform::IoControlResult{false, 0, error};
            });
    }
}

FakeDriverScope::FakeDriverScope()
    : m_driver(std::make_shared<FakeStorageDriver>()), m_previous(Platform::DeviceIo::backend())
{
    Platform::DeviceIo::installBackend(m_driver);
}

FakeDriverScope::~FakeDriverScope()
{
    // Restoring the saved backend lets scopes nest; an inner scope hands back the outer fake when
    // it ends.
    Platform::DeviceIo::installBackend(m_previous);
}

} // namespace SysModTest
