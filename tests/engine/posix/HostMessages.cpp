/*
 * Runs one posted action through the platform's message loop on POSIX: the constructor installs a
 * single-message backend into Platform::MessageQueue, and post hands it the action. The backend
 * then reports one pending timer message, gives it out once, and runs the action when that message
 * is dispatched; handled tells whether the action has run. The constructor, destructor, post and
 * handled share the backend through one static pointer, so post and handled work only between
 * construction and destruction.
 */
#include "engine/HostMessages.h"

#include "platform/MessageQueue.h"

#include <memory>
#include <mutex>
#include <optional>

namespace EngineTest
{
namespace
{

// The host's queue as the seam sees it: one timer message, pending until it
// is taken; its dispatch runs the action.
class OneMessageQueue : public Platform::MessageQueueBackend
{
public:
    std::uint32_t queueStatus(std::uint32_t kinds) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Only the timer kind is reported, and only if the caller asked for it and an action was
        // posted whose message is not yet taken.
        return m_action && !m_taken ? kinds & Platform::MessageQueue::QueueTimer : 0;
    }
    std::optional<Platform::WindowMessage> peekAndRemove() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_action || m_taken)
        {
            return std::nullopt;
        }
        // Marking it taken makes a second peek answer nothing, so the message is given out once.
        m_taken = true;
        return Platform::WindowMessage{0, TimerMessage, 0, 0};
    }
    void translate(const Platform::WindowMessage&) override {}
    void dispatch(const Platform::WindowMessage& message) override
    {
        std::function<void()> action;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (message.message != TimerMessage || m_handled)
            {
                return;
            }
            // The action is copied under the lock and run outside it, so it can call post or
            // handled without locking the non-recursive mutex twice.
            action = m_action;
        }
        action();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_handled = true;
    }

    void post(std::function<void()> action)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_action = std::move(action);
    }
    bool handled()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_handled;
    }

private:
    static constexpr std::uint32_t TimerMessage = 0x0113;
    std::mutex m_mutex;
    std::function<void()> m_action;
    bool m_taken = false;
    bool m_handled = false;
};

std::shared_ptr<OneMessageQueue>& queue()
{
    static std::shared_ptr<OneMessageQueue> instance;
    return instance;
}

} // namespace

HostMessages::HostMessages()
{
    queue() = std::make_shared<OneMessageQueue>();
    Platform::MessageQueue::installBackend(queue());
}

HostMessages::~HostMessages()
{
    Platform::MessageQueue::installBackend(nullptr);
    queue().reset();
}

void HostMessages::post(std::function<void()> action)
{
    queue()->post(std::move(action));
}

bool HostMessages::handled() const
{
    return queue()->handled();
}

} // namespace EngineTest
