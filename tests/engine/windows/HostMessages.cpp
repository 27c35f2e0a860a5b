#include "engine/HostMessages.h"

#include "platform/MessageQueue.h"
#include "platform/windows/backend/WindowsMessageQueue.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <atomic>
#include <memory>

namespace EngineTest
{
namespace
{

std::function<void()> g_action;
std::atomic<bool> g_handled{false};

// The timer's procedure, called by the dispatch of the thread's message
// loop: once.
void CALLBACK timerProcedure(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    if (g_handled.exchange(true))
    {
        return;
    }
    g_action();
}

} // namespace

HostMessages::HostMessages()
{
    Platform::MessageQueue::installBackend(std::make_shared<Platform::Windows::WindowsMessageQueue>());
}

HostMessages::~HostMessages()
{
    Platform::MessageQueue::installBackend(nullptr);
    g_action = nullptr;
    g_handled = false;
}

void HostMessages::post(std::function<void()> action)
{
    g_action = std::move(action);
    g_handled = false;
    // A thread timer of the calling thread: the system posts its message
    // when the time is up and the thread's queue is next looked at.
    ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &timerProcedure);
}

bool HostMessages::handled() const
{
    return g_handled;
}

} // namespace EngineTest
