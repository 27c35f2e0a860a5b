#pragma once

#include "common/SharedPtr.h"
#include "core/EventSourceCreator.h"

#include <string>

namespace Core
{

// A registered event source: its name and its creator.
struct EventSourceEntry
{
    std::string name;
    Common::shared_ptr<EventSourceCreatorBase> creator;
};

// The process-wide registry of event sources, each registered by name at the
// library's initialisation. Both calls take the registry's own lock.

// Adds the source unless one of that name is registered already (then the
// first registration stays and the creator is dropped).
void registerEventSource(const std::string& name, Common::shared_ptr<EventSourceCreatorBase> creator);
// True, with the entry, when a source has exactly that name.
bool findEventSource(const std::string& name, EventSourceEntry& entry);

} // namespace Core
