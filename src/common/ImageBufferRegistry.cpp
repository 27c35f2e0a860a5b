/*
 * Keeps the images in one mutex-guarded map keyed by handle text. A handle is "IMAGE:" plus a
 * counter that only grows, so a removed handle is not given out again.
 */
#include "common/ImageBufferRegistry.h"

#include <map>
#include <mutex>

namespace Common
{

namespace
{

constexpr char HandlePrefix[] = "IMAGE:";

struct Registry
{
    std::mutex mutex;
    std::uint64_t next = 1;
    std::map<std::string, ImageBufferRegistry::Image> images;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

std::string ImageBufferRegistry::add(std::vector<std::uint8_t> bytes)
{
    Registry& r = registry();
    // The image is built before the lock is taken, so other callers are not held up.
    Image image = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    const std::lock_guard<std::mutex> lock(r.mutex);
    std::string handle = HandlePrefix + std::to_string(r.next++);
    r.images.emplace(handle, std::move(image));
    return handle;
}

bool ImageBufferRegistry::remove(const std::string& handle)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.images.erase(handle) != 0;
}

ImageBufferRegistry::Image ImageBufferRegistry::find(const std::string& handle)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.images.find(handle);
    // The returned shared pointer keeps the image alive even after remove.
    return it == r.images.end() ? Image() : it->second;
}

} // namespace Common
