/*
 * Keeps every registered buffer in one process-wide map from handle text to bytes. One std::mutex
 * guards the map, and each operation holds it for its whole run, so a read or write never sees a
 * buffer half-changed or removed midway.
 */
#include "common/OutputBufferRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Common
{

namespace
{

constexpr char HandlePrefix[] = "OUTPUT:";

struct Registry
{
    std::mutex mutex;
    // Counter for handles; it only grows, so a removed handle is not given out again.
    std::uint64_t next = 1;
    std::map<std::string, std::vector<std::uint8_t>> buffers;
};

Registry& registry()
{
    // Built on first use; the language makes that initialisation thread-safe.
    static Registry instance;
    return instance;
}

} // namespace

std::string OutputBufferRegistry::add(std::size_t size)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    // The first handle is "OUTPUT:1", the next "OUTPUT:2", and so on.
    std::string handle = HandlePrefix + std::to_string(r.next++);
    r.buffers.emplace(handle, std::vector<std::uint8_t>(size, 0));
    return handle;
}

bool OutputBufferRegistry::remove(const std::string& handle)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.buffers.erase(handle) != 0;
}

std::optional<std::size_t> OutputBufferRegistry::size(const std::string& handle)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.buffers.find(handle);
    return it == r.buffers.end() ? std::nullopt : std::optional<std::size_t>(it->second.size());
}

bool OutputBufferRegistry::write(const std::string& handle, std::span<const std::uint8_t> bytes)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.buffers.find(handle);
    if (it == r.buffers.end() || bytes.size() > it->second.size())
    {
        return false;
    }
    // A shorter write leaves the rest of the buffer as it was.
    std::copy(bytes.begin(), bytes.end(), it->second.begin());
    return true;
}

std::optional<std::vector<std::uint8_t>> OutputBufferRegistry::read(const std::string& handle)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.buffers.find(handle);
    return it == r.buffers.end() ? std::nullopt : std::optional<std::vector<std::uint8_t>>(it->second);
}

} // namespace Common
