// The text dump of deferred-update images and of the controller's status
// records.
#include "commands/Mirel.h"

#include "common/NumberConversion.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace
{

constexpr std::size_t RowBytes = 16;

// Reads four bytes as a little-endian value; when fewer than four remain it answers 0, so a short
// buffer reads as no signature and an instruction count of 0.
std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size())
    {
        return 0;
    }
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

// The part of the bytes from `offset`, at most `length` long.
std::span<const std::uint8_t> part(std::span<const std::uint8_t> bytes, std::size_t offset,
                                   std::size_t length)
{
    if (offset >= bytes.size())
    {
        return {};
    }
    // Clamps the length to what is left, e.g. 20 bytes, offset 16, length 16 gives 4 bytes.
    return bytes.subspan(offset, std::min(length, bytes.size() - offset));
}

std::string hexByte(std::uint8_t value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
    return text;
}

} // namespace

// Prints rows of 16 bytes with the hex columns from byte 15 down to byte 0, then the row offset,
// then the characters in forward order. The offset column is as wide as the last row's offset,
// e.g. 40 bytes make 3 rows, the last at 0x20, so the width is 2.
std::string hexDump(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
    {
        return std::string();
    }
    const std::size_t rows = (bytes.size() + RowBytes - 1) / RowBytes;
    char lastOffset[24];
    std::snprintf(lastOffset, sizeof lastOffset, "%zX", RowBytes * (rows - 1));
    const int width = std::max(1, static_cast<int>(std::string(lastOffset).size()));

    // Column 11 reads "0B", a digit like its neighbours, never the letter O.
    std::string text = "0F 0E 0D 0C 0B 0A 09 08 07 06 05 04 03 02 01 00 | ";
    text.append(static_cast<std::size_t>(width), ' ');
    text += " | 0123456789ABCDEF\n";
    text += "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | ";
    text.append(static_cast<std::size_t>(width), '-');
    text += " | ----------------\n";
    for (std::size_t row = 0; row < rows; ++row)
    {
        const std::span<const std::uint8_t> line = part(bytes, row * RowBytes, RowBytes);
        // Bytes go right to left, so a short last row is padded on the left, keeping byte 0 under
        // column 00.
        const std::size_t missing = RowBytes - line.size();
        for (std::size_t i = 0; i < missing; ++i)
        {
            text += "   ";
        }
        for (std::size_t i = line.size(); i-- > 0;)
        {
            text += hexByte(line[i]) + " ";
        }
        char digits[24];
        std::snprintf(digits, sizeof digits, "%zX", row * RowBytes);
        const std::string offset(digits);
        text += "| ";
        // Zero-pads each offset to the width of the last one.
        text.append(
            static_cast<std::size_t>(width) - std::min(offset.size(), static_cast<std::size_t>(width)), '0');
        text += offset;
        text += " | ";
        for (const std::uint8_t byte : line)
        {
            text += std::isprint(byte) != 0 ? static_cast<char>(byte) : '.';
        }
        text.append(missing, ' ');
        text += '\n';
    }
    return text;
}

namespace
{

// Hands the dump's text on, part by part, in the order it reads.
void writeMirelDump(std::span<const std::uint8_t> bytes, const std::function<void(const std::string&)>& write)
{
    // Without the signature the buffer is taken as a bare status record: status at 0 and the
    // request right after it.
    const bool image = read32(bytes, 0) == Mirel::Signature;
    const std::size_t statusAt = image ? Mirel::StatusOffset : 0;
    const std::size_t requestAt = image ? Mirel::RequestOffset : Mirel::StatusSize;
    const std::size_t fixed = image ? Mirel::FixedSize : Mirel::StatusRecordSize;
    const std::span<const std::uint8_t> request = part(bytes, requestAt, Mirel::RequestFixedSize);

    write("Mirel Header:\n");
    write(image ? hexDump(part(bytes, 0, Mirel::HeaderSize)) : "N/A\n");
    write("\nMirel Status:\n" + hexDump(part(bytes, statusAt, Mirel::StatusSize)));
    write("\nMirel Request:\n" + hexDump(request));
    // A buffer no longer than its fixed part holds no instructions.
    if (bytes.size() <= fixed)
    {
        return;
    }
    std::size_t remaining = bytes.size() - fixed;
    // Count, record size and first-record offset are read within the request; a request too short
    // to hold them yields 0.
    const std::uint32_t count = read32(request, 104);
    const std::uint32_t size = read32(request, 108);
    const std::uint32_t first = read32(request, 0);
    write("\nMirel Instructions:\n");
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // A record size of 0 would show the same bytes without end.
        if (remaining < size || size == 0)
        {
            write("<TRUNCATED>");
            return;
        }
        // Record i starts at requestAt + first + i * size, but only InstructionSize bytes of it
        // are shown.
        const std::span<const std::uint8_t> record =
            part(bytes, requestAt + first + std::size_t{i} * size, Mirel::InstructionSize);
        if (record.size() < Mirel::InstructionSize)
        {
            write("<TRUNCATED>");
            return;
        }
        const char* kind = record[0] == Mirel::CtrlInstruction::Tag   ? "CTRL Instruction ("
                           : record[0] == Mirel::ScsiInstruction::Tag ? "SCSI Instruction ("
                                                                      : nullptr;
        // A record with an unknown tag is skipped without lowering `remaining`, and the numbering
        // of later records still counts it.
        if (kind == nullptr)
        {
            continue;
        }
        write(kind + Common::intToString(static_cast<int>(i + 1)) + "/" +
              Common::intToString(static_cast<int>(count)) + "):\n" + hexDump(record));
        // Clamped so that `remaining` cannot wrap below 0.
        remaining -= std::min<std::size_t>(remaining, Mirel::InstructionSize);
    }
}

} // namespace

std::string dumpMirelBuffer(std::span<const std::uint8_t> bytes)
{
    std::string text;
    // Collects every part into one string.
    writeMirelDump(bytes, [&text](const std::string& part) { text += part; });
    return text;
}

void dumpMirelBuffer(std::span<const std::uint8_t> bytes, std::size_t pieceSize,
                     const std::function<void(const std::string&)>& piece)
{
    // A piece size of 0 would never advance the loop below.
    pieceSize = std::max<std::size_t>(pieceSize, 1);
    std::string pending;
    writeMirelDump(bytes,
                   [&](const std::string& part)
                   {
                       pending += part;
                       std::size_t at = 0;
                       // Hands on whole pieces only, e.g. with a piece size of 10 and 25 pending
                       // characters two pieces go out and 5 wait for the next part.
                       for (; pending.size() - at >= pieceSize; at += pieceSize)
                       {
                           piece(pending.substr(at, pieceSize));
                       }
                       pending.erase(0, at);
                   });
    // The last piece may be shorter than pieceSize.
    if (!pending.empty())
    {
        piece(pending);
    }
}
