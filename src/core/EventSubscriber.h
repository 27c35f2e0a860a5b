#pragma once

namespace Core
{

class AttributeSource;

// Whoever receives the events of an event source. An event is one attribute
// map (see EventDelta for its attributes).
class EventSubscriber
{
public:
    virtual ~EventSubscriber() = default;

    virtual void notify(const AttributeSource& event) = 0;
};

} // namespace Core
