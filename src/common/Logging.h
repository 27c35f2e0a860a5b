#pragma once

#include "common/Singleton.h"

#include <atomic>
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
class Logging : public ie::Singleton<Logging>
{
    friend class ie::Singleton<Logging>;

public:
    // Longest line, newline included; a longer message is cut to fit.
    static constexpr std::size_t LineSize = 498;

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
