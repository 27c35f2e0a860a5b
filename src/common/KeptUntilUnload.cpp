#include "common/KeptUntilUnload.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace sys
{
namespace
{

struct Entry
{
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
    // Set once the entry is written, so that release() skips a slot that a
    // registration has taken but not filled.
    std::atomic<bool> ready{false};
};

// Constant-initialised and never destroyed: the list may be added to while
// the library's static objects are made, and release() runs after they are
// gone.
constinit std::array<Entry, KeptUntilUnload::Capacity> g_entries{};
constinit std::atomic<std::size_t> g_used{0};

} // namespace

void KeptUntilUnload::add(void* object, void (*destroy)(void*))
{
    const std::size_t slot = g_used.fetch_add(1);
    if (slot >= Capacity)
    {
        return;
    }
    g_entries[slot].object = object;
    g_entries[slot].destroy = destroy;
    g_entries[slot].ready.store(true, std::memory_order_release);
}

void KeptUntilUnload::release()
{
    const std::size_t used = g_used.exchange(0);
    for (std::size_t slot = std::min(used, Capacity); slot-- > 0;)
    {
        Entry& entry = g_entries[slot];
        if (entry.ready.exchange(false, std::memory_order_acquire))
        {
            entry.destroy(entry.object);
        }
    }
}

} // namespace sys
