#pragma once

#include "common/Singleton.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>

namespace util
{

// The console printer: one process-wide object that writes time-stamped
// lines to one file descriptor, standard error until the engine points it at
// its component log. A line reads "HH:MM:SS.mmm  " (the hour padded to two
// places), then "[id]  " with the calling thread's id in hexadecimal when
// that is not the thread that made the printer, then the message and a
// newline. Lines are written whole under the printer's lock; nothing is ever
// reported to the caller.
//
// Once the process has begun to end with the library loaded
// (Platform::Process::endUnderway), the log belongs to the thread that ends
// it (Platform::Process::isEndingThread): a line of another thread that has
// not taken the lock by then is dropped. A line another thread is writing at
// that moment may hold the lock. Where the system has stopped every other
// thread, its holder never gives it back: the ending thread's lines are
// written without the lock (the stopped line may stay cut). Where the other
// threads run on, the ending thread's lines wait for the holder's line, all
// of them together at most ProcessEndWait of wall time, and are dropped when
// it has not been given back by then. Nothing at the end of the process
// waits for good.
class Logging : public ie::Singleton<Logging>
{
    friend class ie::Singleton<Logging>;

public:
    // Longest line, newline included; a longer message is cut to fit.
    static constexpr std::size_t LineSize = 498;
    // How long the lines of the ending thread wait, in all, for another
    // thread's line to give the lock back. Wall time, not the system's
    // clock: it bounds the host's scheduler, which no scale speeds up.
    static constexpr std::chrono::milliseconds ProcessEndWait{250};

    ~Logging() override;

    // The enabled flag gates only printfIfEnabled and util::trace.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const;
    virtual void printf(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    virtual void vprintf(const char* format, va_list args) __attribute__((format(gnu_printf, 2, 0)));
    virtual void printfIfEnabled(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    // Sets the descriptor the lines go to; -1 drops them.
    virtual void setOutput(int descriptor);
    // Stops the output (the descriptor itself stays open).
    void closeOutput();

    // The threads that found the printer's lock held and wait for it now,
    // so that a test can tell a line that waits from one not yet written.
    static std::uint32_t threadsWaiting();
    // A test may lift ProcessEndWait (or shorten it), so that a line waits
    // for a holder that the test lets go however loaded the machine.
    static void setProcessEndWait(std::chrono::milliseconds wait);

private:
    Logging();

    std::uint32_t m_creatingThreadId;
    std::atomic<bool> m_enabled{false};
};

// Prints one line through the printer, enabled or not.
void print(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
// Prints one line only while the printer is enabled.
void trace(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

} // namespace util
