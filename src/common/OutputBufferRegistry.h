#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Common
{

// The buffers a client hands to the library's operations for their output.
// A client never passes a memory address: it registers a buffer of a size
// here, gets a handle text back, and passes that text as the operation's
// buffer argument with the size. An operation can write only into a
// registered buffer, and only within its size. Safe to use from several
// threads.
class OutputBufferRegistry
{
public:
    // A zero-filled buffer of the size; every registration gets a handle of
    // its own.
    static std::string add(std::size_t size);
    // Forgets the handle; true when it named a buffer.
    static bool remove(const std::string& handle);
    // The size of the buffer the handle names; none for a handle never given
    // out or already removed.
    static std::optional<std::size_t> size(const std::string& handle);
    // Copies the bytes to the start of the buffer; false, changing nothing,
    // when the handle names no buffer or the bytes do not fit.
    static bool write(const std::string& handle, std::span<const std::uint8_t> bytes);
    // A copy of the buffer's bytes; none for an unknown handle.
    static std::optional<std::vector<std::uint8_t>> read(const std::string& handle);
};

} // namespace Common
