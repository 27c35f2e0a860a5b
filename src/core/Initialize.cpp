/*
 * Runs the library's setup once per process: the first call stores the switches and registers the
 * event source.
 */
#include "core/Initialize.h"

#include "core/EventSourceRegistry.h"
#include "core/EventSourceVORPModTreeDelta.h"
#include "core/LibrarySwitches.h"
#include "core/vocabulary/EventSources.h"

#include <atomic>

namespace Core
{

void initialize(const bool& xmlDump, const bool& timing)
{
    static std::atomic<bool> initialised{false};
    // exchange sets the flag and returns its old value in one step, so of two racing calls only
    // one goes on.
    if (initialised.exchange(true))
    {
        return;
    }
    setLibrarySwitches(xmlDump, timing);
    registerEventSource(
        EVENT_SOURCE_VORPMOD_TREE_DELTA,
        Common::shared_ptr<EventSourceCreatorBase>(new EventSourceCreator<EventSourceVORPModTreeDelta>()));
}

} // namespace Core
