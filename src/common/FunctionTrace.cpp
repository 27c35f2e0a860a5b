#include "common/FunctionTrace.h"

#include "common/KeptUntilUnload.h"
#include "common/Logging.h"
#include "platform/Process.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{

struct TraceState
{
    // Calls may come from the host thread and the flash thread at once.
    std::mutex mutex;
    bool startupEnded = false;
    bool enabled = false;
    std::string fileName;
    std::string pendingLines;
    std::string lastLine;
    bool repeatPending = false;
    unsigned int lineCounter = 0;
    bool warned = false;
};

TraceState& traceState()
{
    // Never destroyed while the process runs: tracing stays usable while it
    // shuts down; the library's unload gives it back.
    static TraceState* const state = sys::KeptUntilUnload::keep(new TraceState());
    return *state;
}

} // namespace

std::string traceCounterText(unsigned int number)
{
    return std::to_string(number);
}

void ocFunctionTraceStartupEnded()
{
    auto& state = traceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.startupEnded = true;
}

void ocFunctionTraceSetFile(const std::string& fileName)
{
    auto& state = traceState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.fileName = fileName;
    state.enabled = !fileName.empty();
}

namespace
{

void traceLine(const char* message)
{
    auto threadId = Platform::Process::currentThreadId();
    auto& state = traceState();
    std::unique_lock<std::mutex> lock(state.mutex, std::defer_lock);
    // While the process ends nothing waits for the lock: a line that finds
    // it taken is dropped.
    if (!Platform::Process::endUnderway())
    {
        lock.lock();
    }
    else if (!lock.try_lock())
    {
        return;
    }
    if (!state.startupEnded)
    {
        ++state.lineCounter;
        state.pendingLines +=
            traceCounterText(state.lineCounter) + ". [" + std::to_string(threadId) + "] " + message + "\n";
        return;
    }
    if (!state.enabled)
    {
        return;
    }
    if (state.lastLine == message)
    {
        ++state.lineCounter;
        state.repeatPending = true;
        return;
    }
    std::FILE* file = std::fopen(state.fileName.c_str(), "a");
    if (file == nullptr)
    {
        if (!state.warned)
        {
            state.warned = true;
            std::string fileName = state.fileName;
            lock.unlock();
            util::print("***** Trace file not found %s*****\n", fileName.c_str());
        }
        return;
    }
    std::fputs(state.pendingLines.c_str(), file);
    state.pendingLines.clear();
    if (state.repeatPending)
    {
        std::fprintf(file, "%u. {do}\n", state.lineCounter);
        state.repeatPending = false;
    }
    ++state.lineCounter;
    std::fprintf(file, "%u. [%u] %s\n", state.lineCounter, static_cast<unsigned int>(threadId), message);
    state.lastLine = message;
    std::fclose(file);
}

} // namespace

void ocFunctionTrace(const char* format, ...)
{
    // Once the process ends where the system has stopped the other threads,
    // one of them may hold for good what a line needs (the trace's lock, the
    // heap's, the C runtime's locks of streams and of the locale): the line
    // is dropped before any of it is touched.
    if (Platform::Process::aloneAtEnd())
    {
        return;
    }
    char message[500] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    try
    {
        traceLine(message);
    }
    catch (...)
    {
        // Tracing never fails towards the caller.
    }
}
