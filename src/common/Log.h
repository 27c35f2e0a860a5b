#pragma once

#include "common/OutputStream.h"
#include "common/SharedPtr.h"

#include <cstdint>
#include <span>

namespace Common
{

// The storage library's log: a process-wide list of output streams, each
// registered with a mask of message categories. A message goes to every
// stream whose mask shares a bit with the message's mask, as one line:
// "[YYYY-MM-DD HH:MM:SS] ", the text and a newline, written whole under the
// registry lock. While no stream takes the message's category the call
// returns at once, without formatting anything.
class Log
{
public:
    // Message categories.
    enum Mask : int
    {
        General = 0x1,
        FlashProgress = 0x2,
        Reenumeration = 0x4,
        Discovery = 0x8,
        CommandTiming = 0x10,
        DeviceAddress = 0x20,
        Csmi = 0x40,
        BusRescan = 0x1000,
        PayloadDump = 0x2000,
    };

    // Size of the buffer a message is formatted into; a longer message is
    // cut to fit.
    static constexpr std::size_t BufferSize = 2048;

    // Appends the stream; the registry keeps its own share of it.
    static void addStream(int mask, const shared_ptr<OutputStream>& stream);
    // Removes the stream wherever it is registered, releasing the registry's
    // share of it; nothing when it is not there.
    static void removeStream(const shared_ptr<OutputStream>& stream);
    // Empties the registry, releasing each stream.
    static void removeAllStreams();
    static bool isActive();
    // True when a registered stream takes a category of the mask: a message
    // no stream takes is neither formatted nor written.
    static bool isActive(int mask);

    static void printf(int mask, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    // printf with mask General.
    static void print(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
    static void writeLine(int mask, const char* text, bool timeStamp, bool newline);
    // Writes the bytes as a hexadecimal dump: two header lines, then one line
    // of up to 16 bytes each with its offset, the bytes in hexadecimal and
    // the printable ones as characters.
    static void hexDump(int mask, std::span<const std::uint8_t> bytes);
};

} // namespace Common
