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
// (Platform::Process::endUnderway), another thread may hold the lock at that
// moment. Where the system has stopped every other thread, it never gives
// the lock back and nothing else writes: lines are written without the lock
// (a line the stopped thread had begun may stay cut). Where the other
// threads run on, the holder gives the lock back after its line: a line
// waits for it at most ProcessEndWait of wall time and is dropped after
// that, and once one has given up no later line waits. Nothing at the end
// of the process waits for good.
class Logging : public ie::Singleton<Logging>
{
    friend class ie::Singleton<Logging>;

public:
    // Longest line, newline included; a longer message is cut to fit.
    static constexpr std::size_t LineSize = 498;
    // How long a line written once the process has begun to end waits for
    // another thread to give the lock back.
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
