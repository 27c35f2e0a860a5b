/*
 * Keeps the engine pointer in one atomic, so the loader's initialiser and later callers share it
 * without a lock.
 */
#include "engine/EngineInstance.h"

#include "engine/TavFlash.h"

#include <atomic>
#include <new>

namespace
{

std::atomic<TavFlash*> g_engine{nullptr};

} // namespace

TavFlash* initEngineInstance()
{
    // With nothrow, a failed allocation stores and returns a null pointer instead of throwing.
    TavFlash* engine = new (std::nothrow) TavFlash();
    g_engine = engine;
    return engine;
}

TavFlash* engineInstance()
{
    return g_engine;
}
