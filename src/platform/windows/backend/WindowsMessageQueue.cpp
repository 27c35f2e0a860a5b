/*
 * Moves window messages between the calling thread's system queue and the portable WindowMessage
 * form. peekAndRemove widens the window handle and both parameters to 64-bit integers. translate
 * and dispatch rebuild a system MSG from that form before handing it back to the system.
 */
#include "platform/windows/backend/WindowsMessageQueue.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform::Windows
{
namespace
{

// Only the handle, message code and both parameters are rebuilt; the time and cursor point stay
// zero.
MSG toMsg(const WindowMessage& message)
{
    MSG msg{};
    msg.hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(message.window));
    msg.message = message.message;
    msg.wParam = static_cast<WPARAM>(message.wParam);
    msg.lParam = static_cast<LPARAM>(message.lParam);
    return msg;
}

} // namespace

std::uint32_t WindowsMessageQueue::queueStatus(std::uint32_t kinds)
{
    // The high word holds the kinds of the messages in the queue now.
    return static_cast<std::uint32_t>(::GetQueueStatus(kinds) >> 16) & kinds;
}

std::optional<WindowMessage> WindowsMessageQueue::peekAndRemove()
{
    MSG msg{};
    // Zero filters take any message of any window of this thread; when the queue is empty this
    // returns at once rather than waiting.
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        return std::nullopt;
    }
    WindowMessage message;
    message.window = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(msg.hwnd));
    message.message = msg.message;
    message.wParam = static_cast<std::uint64_t>(msg.wParam);
    message.lParam = static_cast<std::uint64_t>(msg.lParam);
    return message;
}

void WindowsMessageQueue::translate(const WindowMessage& message)
{
    const MSG msg = toMsg(message);
    ::TranslateMessage(&msg);
}

void WindowsMessageQueue::dispatch(const WindowMessage& message)
{
    const MSG msg = toMsg(message);
    ::DispatchMessageW(&msg);
}

} // namespace Platform::Windows
