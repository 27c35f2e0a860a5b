#include "common/Logging.h"

#include "common/KeptUntilUnload.h"
#include "common/ScopedLock.h"
#include "common/UncheckedMutex.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Process.h"

#include <algorithm>
#include <cstdio>
#include <optional>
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

std::atomic<std::uint32_t> g_threadsWaiting{0};
std::atomic<std::chrono::milliseconds::rep> g_processEndWaitMs{Logging::ProcessEndWait.count()};
// When the waits of the ending thread give up: set by its first line, on the
// steady clock's count (wall time, see Logging::ProcessEndWait); 0 until
// then.
std::atomic<std::chrono::steady_clock::rep> g_endWaitDeadline{0};

// The printer's turn for one line, or one change of its output: the lock
// taken as the state of the process allows (see Logging).
class PrinterTurn
{
public:
    PrinterTurn()
    {
        if (!Platform::Process::endUnderway())
        {
            m_held = take(std::nullopt);
            // The end may have begun while this line waited: a line not
            // begun by then is dropped.
            if (Platform::Process::endUnderway() && !Platform::Process::isEndingThread())
            {
                return;
            }
            m_mayWrite = true;
            return;
        }
        if (!Platform::Process::isEndingThread())
        {
            // The log belongs to the thread that ends the process.
            return;
        }
        if (Platform::Process::aloneAtEnd())
        {
            // Nothing else runs, and a lock a stopped thread held stays
            // held: it is left alone.
            m_mayWrite = true;
            return;
        }
        m_held = take(remainingEndWait());
        m_mayWrite = m_held;
    }
    PrinterTurn(const PrinterTurn&) = delete;
    PrinterTurn& operator=(const PrinterTurn&) = delete;
    ~PrinterTurn()
    {
        if (m_held)
        {
            printerLock().unlock();
        }
    }

    bool mayWrite() const { return m_mayWrite; }

private:
    // What is left of the ending thread's wait for the line under way: all
    // of it at its first line.
    static std::chrono::nanoseconds remainingEndWait()
    {
        using Steady = std::chrono::steady_clock;
        const Steady::time_point now = Steady::now();
        Steady::rep deadline = g_endWaitDeadline.load();
        if (deadline == 0)
        {
            const Steady::duration wait = std::chrono::milliseconds(g_processEndWaitMs.load());
            deadline = (now + wait).time_since_epoch().count();
            g_endWaitDeadline = deadline;
        }
        const Steady::duration left = Steady::duration(deadline) - now.time_since_epoch();
        return std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(left),
                        std::chrono::nanoseconds(0));
    }

    // Takes the lock at once when it is free; otherwise counted among the
    // threads that wait while it waits for it, without a limit or up to the
    // one given (none left: it only tries).
    static bool take(std::optional<std::chrono::nanoseconds> limit)
    {
        sys::UncheckedMutex& lock = printerLock();
        if (lock.tryLock())
        {
            return true;
        }
        if (limit && limit->count() == 0)
        {
            return false;
        }
        ++g_threadsWaiting;
        bool taken = true;
        if (limit)
        {
            taken = lock.tryLockFor(*limit);
        }
        else
        {
            lock.lock();
        }
        --g_threadsWaiting;
        return taken;
    }

    bool m_held = false;
    bool m_mayWrite = false;
};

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
        const PrinterTurn turn;
        if (!turn.mayWrite())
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
        // A line being written goes to its end first, as long as the end
        // of the process lets it (see Logging).
        const PrinterTurn turn;
        g_outputDescriptor = -1;
    }
}

std::uint32_t Logging::threadsWaiting()
{
    return g_threadsWaiting.load();
}

void Logging::setProcessEndWait(std::chrono::milliseconds wait)
{
    g_processEndWaitMs = wait.count();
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
