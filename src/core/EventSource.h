#pragma once

namespace Core
{

// Something a client can subscribe to for events.
class EventSource
{
public:
    virtual ~EventSource() = default;
};

} // namespace Core
