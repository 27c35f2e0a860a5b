#pragma once

#include <cstdint>
#include <span>
#include <string>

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
    void writeString(const std::string& text);
};

} // namespace Common
