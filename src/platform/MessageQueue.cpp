/*
 * Forwards each MessageQueue call to a backend kept in one process-wide locked shared pointer.
 * Each call copies the pointer under the lock and calls the backend outside it, so a backend that
 * is replaced or removed meanwhile stays alive until that call returns.
 */
#include "platform/MessageQueue.h"

#include "platform/LockedValue.h"

#include <utility>

namespace Platform
{
namespace
{

LockedValue<std::shared_ptr<MessageQueueBackend>>& installed()
{
    static LockedValue<std::shared_ptr<MessageQueueBackend>> backend;
    return backend;
}

} // namespace

void MessageQueue::installBackend(std::shared_ptr<MessageQueueBackend> backend)
{
    installed().set(std::move(backend));
}

std::uint32_t MessageQueue::queueStatus(std::uint32_t kinds)
{
    const auto backend = installed().get();
    // The mask drops any bits the backend reports outside the kinds asked for.
    return backend ? backend->queueStatus(kinds) & kinds : 0;
}

std::optional<WindowMessage> MessageQueue::peekAndRemove()
{
    const auto backend = installed().get();
    return backend ? backend->peekAndRemove() : std::nullopt;
}

void MessageQueue::translate(const WindowMessage& message)
{
    if (const auto backend = installed().get())
    {
        backend->translate(message);
    }
}

void MessageQueue::dispatch(const WindowMessage& message)
{
    if (const auto backend = installed().get())
    {
        backend->dispatch(message);
    }
}

} // namespace Platform
