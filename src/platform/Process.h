#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{

// Facts about the running process, in the terms the system expects of its
// host operating system.
class Process
{
public:
    // A small number that names the calling thread for as long as it lives
    // (unique among live threads, as the host system's thread ids are).
    static std::uint32_t currentThreadId();

    // Whether the host lets one more thread start (and counts it). A test or
    // the simulated machine may have the next `count` starts refused, as a
    // host out of resources refuses them.
    static bool takeThreadStart();
    static void refuseThreadStarts(unsigned count);

    // A host under load may not run a new thread at once. A test may have
    // the next `count` threads that start held at their start, before they
    // run anything of their own, until `together` of them wait: they are
    // then let go at once (the last group may be smaller, let go by the
    // count's last start). A group still short when `bound` of virtual time
    // has passed since its first start is let go as it is, and no thread
    // after it is held. A count or `together` of 0 holds nothing; threads
    // still held are let go. threadStartGroups gives the size of each group
    // let go since the last holdThreadStarts, in order.
    static void holdThreadStarts(unsigned count, unsigned together, std::chrono::nanoseconds bound);
    static std::vector<unsigned> threadStartGroups();
    // A new thread calls it before it runs anything of its own (ThreadHandle's,
    // once it has its id): it returns when the host lets the thread run.
    static void threadStarting();

    // Full path of the host program (the executable that loaded the system).
    // A test or the simulated machine may set it.
    static std::string hostProgramPath();
    static void setHostProgramPath(const std::string& path);

    // The process's command line as its arguments, the program first. A host
    // that loads the system, or a test, may set it. A host program that loads
    // the system as a library and passes its own arguments on names in the
    // environment variable EF_HOST_OWN_ARGUMENTS how many arguments after the
    // program are its own (the library's path): the system does not see them.
    static std::vector<std::string> commandLine();
    static constexpr const char* HostOwnArgumentsVariable = "EF_HOST_OWN_ARGUMENTS";
    // Full path of the loaded library that the handle (as the loader gave it)
    // names; empty when the handle names none.
    static std::string modulePath(void* moduleHandle);
    // The handle (as modulePath takes it) of the loaded library whose image
    // holds the address, such as a library's own function; null when none
    // does. It asks the loader only about what is loaded: safe while the
    // loader runs the library's own start and end.
    static void* moduleContaining(const void* address);
    static void setCommandLine(const std::vector<std::string>& arguments);

    // The process is ending with the library still loaded: the loader's
    // detach of the library says so (rather than an unload). From then on
    // nothing waits for good on a lock that another thread may hold.
    static void beginEnd();
    static bool endUnderway();
    // Whether the end is under way and the calling thread is the one that
    // began it (the loader's detach): what the process writes last is its.
    static bool isEndingThread();
    // Whether, once the loader has told a library that the process ends,
    // every other thread of the process has been stopped wherever it was
    // (Windows): a lock one of them held then stays held for good, and
    // nothing else runs. Where this is false (POSIX) the other threads run
    // on until the process is gone, and a lock one of them holds is given
    // back as its holder goes on.
    static bool otherThreadsStoppedAtEnd();
    // The end is under way and the system has stopped every other thread:
    // the calling thread is the only one that runs, and a lock may be held
    // for good by a thread that never runs again.
    static bool aloneAtEnd();
};

} // namespace Platform
