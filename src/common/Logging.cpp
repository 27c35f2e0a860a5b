#include "common/Logging.h"

#include "common/KeptUntilUnload.h"
#include "common/ProcessEnd.h"
#include "common/ScopedLock.h"
#include "common/UncheckedMutex.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Process.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace util
{
namespace
{

// No output until the printer exists.
std::atomic<int> g_outputDescriptor{-1};

sys::UncheckedMutex& printerLock()
{
    // Never destroyed while the process runs, so lines printed while it ends
    // stay safe; the library's unload gives it back.
    static sys::UncheckedMutex* const lock = sys::KeptUntilUnload::keep(new sys::UncheckedMutex());
    return *lock;
}

// The printer is made while the library loads, so the loading (host) thread
// is the one whose lines carry no thread id.
[[maybe_unused]] const bool g_createdAtLoad = (Logging::instance(), true);

} // namespace

Logging::Logging() : m_creatingThreadId(Platform::Process::currentThreadId())
{
    g_outputDescriptor = 2;
}

Logging::~Logging() = default;

void Logging::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

bool Logging::isEnabled() const
{
    return m_enabled;
}

void Logging::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void Logging::printfIfEnabled(const char* format, ...)
{
    if (!isEnabled())
    {
        return;
    }
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void Logging::vprintf(const char* format, va_list args)
{
    if (g_outputDescriptor == -1)
    {
        return;
    }
    try
    {
        // While the process ends, a thread it stopped may hold the lock for
        // good: the line is then dropped.
        sys::ScopedLock lock(printerLock(),
                             sys::ProcessEnd::underway() ? sys::ScopedLock::IfFree : sys::ScopedLock::Wait);
        if (!lock.owns())
        {
            return;
        }
        char line[LineSize + 1] = {};
        auto now = Platform::Clock::localTime();
        int prefix = std::snprintf(line, sizeof(line), "%2d:%02d:%02d.%03d  ", now.hour, now.minute,
                                   now.second, now.millisecond);
        auto threadId = Platform::Process::currentThreadId();
        if (threadId != m_creatingThreadId)
        {
            prefix += std::snprintf(line + prefix, sizeof(line) - static_cast<std::size_t>(prefix),
                                    "[%04x]  ", static_cast<unsigned int>(threadId));
        }
        std::size_t length = static_cast<std::size_t>(prefix);
        // The message gets what is left but one place, kept for the newline;
        // a longer message is cut there.
        int formatted = std::vsnprintf(line + length, sizeof(line) - 1 - length, format, args);
        if (formatted > 0)
        {
            length += std::min(static_cast<std::size_t>(formatted), sizeof(line) - 2 - length);
        }
        if (length == static_cast<std::size_t>(prefix) || line[length - 1] != '\n')
        {
            line[length++] = '\n';
        }
        Platform::FileDescriptor::write(g_outputDescriptor, std::span<const char>(line, length));
    }
    catch (...)
    {
    }
}

void Logging::setOutput(int descriptor)
{
    sys::ScopedLock lock(printerLock());
    g_outputDescriptor = descriptor;
}

void Logging::closeOutput()
{
    if (g_outputDescriptor != -1)
    {
        // A line being written goes to its end first, unless the process
        // ends: then nothing waits for it.
        sys::ScopedLock lock(printerLock(),
                             sys::ProcessEnd::underway() ? sys::ScopedLock::IfFree : sys::ScopedLock::Wait);
        g_outputDescriptor = -1;
    }
}

void print(const char* format, ...)
{
    try
    {
        va_list args;
        va_start(args, format);
        Logging::instance().vprintf(format, args);
        va_end(args);
    }
    catch (...)
    {
    }
}

void trace(const char* format, ...)
{
    try
    {
        auto& printer = Logging::instance();
        if (!printer.isEnabled())
        {
            return;
        }
        va_list args;
        va_start(args, format);
        printer.vprintf(format, args);
        va_end(args);
    }
    catch (...)
    {
    }
}

} // namespace util
