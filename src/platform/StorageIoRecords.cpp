/*
 * Bounds-checked byte access on which every storage record is built, plus the miniport header
 * writer and reader. Each accessor first calls check, which throws std::out_of_range naming
 * offset, size and buffer size unless the field lies wholly inside the span. Bytes are touched
 * only after that check, so a failed call leaves the buffer unchanged. Integers are built or split
 * one byte at a time in the named order, whatever the host's own byte order is.
 */
#include "platform/StorageIoRecords.h"

#include <algorithm>
#include <stdexcept>

namespace Platform::StorageIo
{
namespace
{

void check(std::size_t bufferSize, std::size_t offset, std::size_t size)
{
    // Offset is tested first, then size against the room left, so offset + size is never computed
    // and cannot wrap. For example, offset 4 with size SIZE_MAX on a 28-byte buffer fails because
    // 24 < SIZE_MAX; adding them would have wrapped to 3.
    if (offset > bufferSize || size > bufferSize - offset)
    {
        throw std::out_of_range("storage record field " + std::to_string(offset) + "+" +
                                std::to_string(size) + " outside a buffer of " + std::to_string(bufferSize) +
                                " bytes");
    }
}

template <typename T>
T readLittle(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    check(bytes.size(), offset, sizeof(T));
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        // Byte i fills bits 8*i upward, so bytes 34 12 give 0x1234. The casts back to T are needed
        // because shifting a small type promotes it to int.
        value = static_cast<T>(value | static_cast<T>(static_cast<T>(bytes[offset + i]) << (8 * i)));
    }
    return value;
}

template <typename T>
T readBig(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    check(bytes.size(), offset, sizeof(T));
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        // The value read so far moves up one byte before the next is added, so the first byte ends
        // most significant: bytes 12 34 give 0x1234.
        value = static_cast<T>(static_cast<T>(value << 8) | bytes[offset + i]);
    }
    return value;
}

template <typename T>
void writeLittle(std::span<std::uint8_t> bytes, std::size_t offset, T value)
{
    check(bytes.size(), offset, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        // Least significant byte first, so 0x1234 is written as 34 12; the cast keeps only the low
        // eight bits of each shift.
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

template <typename T>
void writeBig(std::span<std::uint8_t> bytes, std::size_t offset, T value)
{
    check(bytes.size(), offset, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
    {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * (sizeof(T) - 1 - i)));
    }
}

} // namespace

bool fits(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size)
{
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

std::uint8_t readU8(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    check(bytes.size(), offset, 1);
    return bytes[offset];
}

std::uint16_t readLe16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return readLittle<std::uint16_t>(bytes, offset);
}

std::uint32_t readLe32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return readLittle<std::uint32_t>(bytes, offset);
}

std::uint64_t readLe64(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return readLittle<std::uint64_t>(bytes, offset);
}

std::uint16_t readBe16(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return readBig<std::uint16_t>(bytes, offset);
}

std::uint32_t readBe32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return readBig<std::uint32_t>(bytes, offset);
}

std::uint64_t readBe64(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return readBig<std::uint64_t>(bytes, offset);
}

void writeU8(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t value)
{
    check(bytes.size(), offset, 1);
    bytes[offset] = value;
}

void writeLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    writeLittle(bytes, offset, value);
}

void writeLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    writeLittle(bytes, offset, value);
}

void writeLe64(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value)
{
    writeLittle(bytes, offset, value);
}

void writeBe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value)
{
    writeBig(bytes, offset, value);
}

void writeBe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    writeBig(bytes, offset, value);
}

void writeBe64(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value)
{
    writeBig(bytes, offset, value);
}

std::span<std::uint8_t> field(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t size)
{
    check(bytes.size(), offset, size);
    return bytes.subspan(offset, size);
}

std::span<const std::uint8_t> field(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size)
{
    check(bytes.size(), offset, size);
    return bytes.subspan(offset, size);
}

void writeBytes(std::span<std::uint8_t> bytes, std::size_t offset, std::span<const std::uint8_t> source)
{
    // field checks the destination before the copy, so a source longer than the room left throws
    // with nothing written.
    auto target = field(bytes, offset, source.size());
    std::copy(source.begin(), source.end(), target.begin());
}

void readBytes(std::span<const std::uint8_t> bytes, std::size_t offset, std::span<std::uint8_t> target)
{
    auto source = field(bytes, offset, target.size());
    std::copy(source.begin(), source.end(), target.begin());
}

void writeText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t size, std::string_view text)
{
    auto target = field(bytes, offset, size);
    // The whole field is zeroed first, so a shorter text leaves no trace of an earlier value: "AB"
    // in 8 bytes gives 'A', 'B' and six zeros.
    std::fill(target.begin(), target.end(), std::uint8_t{0});
    // A longer text is cut without error, and a text exactly `size` long leaves no terminating
    // zero.
    std::size_t count = std::min(size, text.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        target[i] = static_cast<std::uint8_t>(text[i]);
    }
}

std::string readText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size)
{
    auto source = field(bytes, offset, size);
    std::string text;
    for (std::uint8_t byte : source)
    {
        // A field with no zero byte is read whole, all `size` bytes.
        if (byte == 0)
        {
            break;
        }
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

void writeMiniportHeader(std::span<std::uint8_t> buffer, std::string_view signature,
                         std::uint32_t timeoutSeconds, std::uint32_t controlCode)
{
    // Fails before any write when the buffer is shorter than 28 bytes.
    check(buffer.size(), 0, MiniportHeader::Size);
    writeLe32(buffer, MiniportHeader::HeaderLength, static_cast<std::uint32_t>(MiniportHeader::Size));
    writeText(buffer, MiniportHeader::Signature, MiniportHeader::SignatureSize, signature);
    writeLe32(buffer, MiniportHeader::Timeout, timeoutSeconds);
    writeLe32(buffer, MiniportHeader::ControlCode, controlCode);
    writeLe32(buffer, MiniportHeader::ReturnCode, 0);
    // Length counts the bytes after the header: a 204-byte buffer gives 176, and a 28-byte buffer
    // gives 0.
    writeLe32(buffer, MiniportHeader::Length,
              static_cast<std::uint32_t>(buffer.size() - MiniportHeader::Size));
}

std::string readMiniportSignature(std::span<const std::uint8_t> buffer)
{
    // A buffer shorter than 12 bytes cannot hold the signature field and throws.
    return readText(buffer, MiniportHeader::Signature, MiniportHeader::SignatureSize);
}

} // namespace Platform::StorageIo
