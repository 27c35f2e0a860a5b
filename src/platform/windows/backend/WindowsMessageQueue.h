#pragma once

#include "platform/MessageQueue.h"

namespace Platform::Windows
{

// The calling thread's own window messages: GetQueueStatus, PeekMessageW,
// TranslateMessage and DispatchMessageW.
class WindowsMessageQueue : public MessageQueueBackend
{
public:
    std::uint32_t queueStatus(std::uint32_t kinds) override;
    std::optional<WindowMessage> peekAndRemove() override;
    void translate(const WindowMessage& message) override;
    void dispatch(const WindowMessage& message) override;
};

} // namespace Platform::Windows
