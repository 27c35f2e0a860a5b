#pragma once

#include "common/SharedPtr.h"
#include "core/EventSource.h"

namespace Core
{

// Makes event sources of one class; the event-source registry keeps one per
// source name.
class EventSourceCreatorBase
{
public:
    virtual ~EventSourceCreatorBase() = default;

    // A new source, owned by the answer alone.
    virtual Common::shared_ptr<EventSource> create() const = 0;
};

template <class T>
class EventSourceCreator : public EventSourceCreatorBase
{
public:
    Common::shared_ptr<EventSource> create() const override
    {
        return Common::shared_ptr<EventSource>(new T());
    }
};

} // namespace Core
