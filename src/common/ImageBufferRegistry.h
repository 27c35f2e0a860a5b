#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Common
{

// The firmware images a client hands to the library's flash operations. A
// client never passes a memory address: it registers an image here, gets a
// handle text back, and passes that text as the operation's buffer argument
// with the image's size. An operation can reach only what was registered, and
// only up to the registered length.
//
// A registered image is immutable. Looking it up gives a shared hold on it,
// so an image stays alive while an operation uses it even when the client
// unregisters it meanwhile. Safe to use from several threads.
class ImageBufferRegistry
{
public:
    using Image = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Keeps the bytes and answers the handle text that names them; every
    // registration gets a handle of its own.
    static std::string add(std::vector<std::uint8_t> bytes);
    // Forgets the handle; true when it named an image.
    static bool remove(const std::string& handle);
    // The image the handle names; empty for a handle never given out or
    // already removed.
    static Image find(const std::string& handle);
};

} // namespace Common
