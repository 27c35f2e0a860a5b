#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace Platform
{

// One window message of a thread's queue, as the host's message calls hand
// it over.
struct WindowMessage
{
    std::uint64_t window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::uint64_t lParam = 0;
};

// What stands in for the host's window-message calls of the calling thread:
// the queue status for a set of message kinds, taking the next message of
// any window and kind off the queue, translating and dispatching one.
class MessageQueueBackend
{
public:
    virtual ~MessageQueueBackend() = default;

    // The kinds of the mask (QueuePaint, QueueTimer, ...) that have messages
    // pending for the calling thread.
    virtual std::uint32_t queueStatus(std::uint32_t kinds) = 0;
    // Takes the next message off the calling thread's queue; none when the
    // queue is empty.
    virtual std::optional<WindowMessage> peekAndRemove() = 0;
    virtual void translate(const WindowMessage& message) = 0;
    virtual void dispatch(const WindowMessage& message) = 0;
};

// The system's one door to the host's window messages. With no backend
// installed the calling thread has no messages.
class MessageQueue
{
public:
    // Message kinds of the queue status.
    static constexpr std::uint32_t QueueTimer = 0x0010;
    static constexpr std::uint32_t QueuePaint = 0x0020;
    // The message that asks a thread's message loop to end.
    static constexpr std::uint32_t QuitMessage = 0x0012;

    // Installs the backend (null removes it).
    static void installBackend(std::shared_ptr<MessageQueueBackend> backend);

    static std::uint32_t queueStatus(std::uint32_t kinds);
    static std::optional<WindowMessage> peekAndRemove();
    static void translate(const WindowMessage& message);
    static void dispatch(const WindowMessage& message);
};

} // namespace Platform
