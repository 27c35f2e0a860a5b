#pragma once

namespace Core
{

// Base of the objects that send events to subscribers.
class EventPublisher
{
public:
    virtual ~EventPublisher() = default;
};

} // namespace Core
