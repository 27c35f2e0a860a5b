#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Common
{

// A sink of bytes, such as a library log stream.
class OutputStream
{
public:
    OutputStream() = default;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    virtual ~OutputStream() = default;

    virtual void write(std::span<const std::uint8_t> bytes) = 0;

    // Writes the bytes of the text.
    void writeString(std::string_view text);
};

} // namespace Common
