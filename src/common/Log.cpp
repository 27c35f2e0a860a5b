/*
 * Keeps one process-wide registry of streams and sends each message to every stream whose mask
 * shares a bit with the message's mask. Each change to the registry, and each written line, takes
 * the registry lock. After every change the stream count and the combined masks are recomputed
 * into atomics, which the isActive checks read without the lock, so a message no stream takes
 * returns before any formatting. printf and print format into a fixed buffer and hand the text to
 * writeLine; hexDump builds its rows and writes each one through writeLine.
 */
#include "common/Log.h"

#include "common/KeptUntilUnload.h"
#include "common/List.h"
#include "common/Pair.h"
#include "common/ProcessMutex.h"
#include "common/ScopedMutexLock.h"
#include "platform/Clock.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>

namespace Common
{
namespace
{

struct Registry
{
    Synchronization::ProcessMutex lock;
    list<pair<int, shared_ptr<OutputStream>>> streams;
    // The number of streams and the categories they take together, read
    // without the lock.
    std::atomic<std::size_t> count{0};
    std::atomic<int> masks{0};
};

// The categories the streams take, after a change of the streams.
void noteStreams(Registry& r)
{
    // Runs with the lock held after every change, so the atomics match the list: streams with
    // masks 0x1 and 0x2000 give 0x2001, and an empty list gives 0, so every isActive check then
    // fails.
    int masks = 0;
    for (const auto& entry : r.streams)
    {
        masks |= entry.first;
    }
    r.count = r.streams.size();
    r.masks = masks;
}

Registry& registry()
{
    // Never destroyed while the process runs, so lines logged while it ends
    // stay safe; the library's unload gives it back.
    static Registry* const instance = sys::KeptUntilUnload::keep(new Registry());
    return *instance;
}

// Formats into the zero-filled buffer (cut to fit) and writes the line.
__attribute__((format(gnu_printf, 2, 0))) void formatLine(int mask, const char* format, va_list args)
{
    char buffer[Log::BufferSize] = {};
    // A longer message is cut to BufferSize - 1 characters and still ends in a terminator.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    Log::writeLine(mask, buffer, true, true);
}

} // namespace

void Log::addStream(int mask, const shared_ptr<OutputStream>& stream)
{
    auto& r = registry();
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(r.lock);
    r.streams.push_back(pair<int, shared_ptr<OutputStream>>(mask, stream));
    noteStreams(r);
}

void Log::removeStream(const shared_ptr<OutputStream>& stream)
{
    auto& r = registry();
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(r.lock);
    for (auto entry = r.streams.begin(); entry != r.streams.end();)
    {
        // Compares the objects pointed to, so every entry of that stream goes, even one added
        // twice under different masks.
        entry = entry->second.get() == stream.get() ? r.streams.erase(entry) : std::next(entry);
    }
    noteStreams(r);
}

void Log::removeAllStreams()
{
    auto& r = registry();
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(r.lock);
    r.streams.clear();
    noteStreams(r);
}

bool Log::isActive()
{
    return registry().count != 0;
}

bool Log::isActive(int mask)
{
    // An unlocked read can be stale for a moment; writeLine still matches each stream's mask under
    // the lock, so a stale answer costs at most some formatting.
    return (registry().masks & mask) != 0;
}

void Log::printf(int mask, const char* format, ...)
{
    if (!isActive(mask))
    {
        return;
    }
    va_list args;
    va_start(args, format);
    formatLine(mask, format, args);
    va_end(args);
}

void Log::print(const char* format, ...)
{
    if (!isActive(General))
    {
        return;
    }
    va_list args;
    va_start(args, format);
    formatLine(General, format, args);
    va_end(args);
}

void Log::writeLine(int mask, const char* text, bool timeStamp, bool newline)
{
    if (!isActive(mask))
    {
        return;
    }
    auto& r = registry();
    Synchronization::ScopedMutexLock<Synchronization::ProcessMutex> lock(r.lock);
    // The stamp is made once per line, so every stream gets the same time.
    char stamp[64] = {};
    if (timeStamp)
    {
        auto now = Platform::Clock::localTime();
        std::snprintf(stamp, sizeof(stamp), "%d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                      now.hour, now.minute, now.second);
    }
    for (auto& [streamMask, stream] : r.streams)
    {
        if ((streamMask & mask) == 0)
        {
            continue;
        }
        if (timeStamp)
        {
            stream->writeString("[");
            stream->writeString(stamp);
            stream->writeString("] ");
        }
        stream->writeString(text);
        if (newline)
        {
            stream->writeString("\n");
        }
    }
}

void Log::hexDump(int mask, std::span<const std::uint8_t> bytes)
{
    if (!isActive(mask))
    {
        return;
    }
    writeLine(mask, "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF", true, true);
    writeLine(mask, "      ----------------------------------------------------------------", true, true);
    std::string hexPart;
    std::string charPart;
    char piece[32];
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i % 16 == 0)
        {
            // The row's first offset in three hex digits, so the row starting at byte 32 begins "
            // 020  ", six characters wide like the header's indent.
            std::snprintf(piece, sizeof(piece), " %03zX  ", i);
            hexPart = piece;
        }
        std::snprintf(piece, sizeof(piece), "%02X ", bytes[i]);
        hexPart += piece;
        charPart += std::isprint(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
        if (i % 16 == 15 || i + 1 == bytes.size())
        {
            // Pad so that a short last row has its characters in the same
            // column as the full rows.
            hexPart.append(48, ' ');
            // Six characters of offset plus 16 bytes of three characters each make 54. A row of 5
            // bytes has 21 characters, is padded past 54 and then cut there, so its characters
            // start in the same column as a full row's.
            std::string line = hexPart.substr(0, 54) + charPart;
            writeLine(mask, line.c_str(), true, true);
            hexPart.clear();
            charPart.clear();
        }
    }
}

} // namespace Common
