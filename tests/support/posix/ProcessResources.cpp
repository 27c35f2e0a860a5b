/*
 * Reads the process's counts from /proc: threads from the task listing, descriptors from the fd
 * listing, and resident memory from statm. The next free thread-specific key is found by making
 * one key and deleting it. Any count that cannot be read stays -1, and heaps are not counted here.
 */
#include "support/ProcessResources.h"

#include <pthread.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace TestSupport
{

const bool processResourcesExact = true;

namespace
{

// Counts a folder's entries; gives -1 if the listing fails at the start or partway through.
long entries(const char* folder)
{
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        ++count;
    }
    return error ? -1 : count;
}

// The resident set: the second field of /proc/self/statm, in pages.
long residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!(statm >> size >> resident) || pageSize <= 0)
    {
        return -1;
    }
    // For example, 300 resident pages of 4096 bytes give 300 × 4 = 1200 KiB.
    return resident * (pageSize / 1024);
}

} // namespace

ProcessResources processResources()
{
    ProcessResources resources;
    resources.threads = entries("/proc/self/task");
    // Less the descriptor of the listing itself.
    const long descriptors = entries("/proc/self/fd");
    resources.descriptors = descriptors < 0 ? -1 : descriptors - 1;
    pthread_key_t probe{};
    if (::pthread_key_create(&probe, nullptr) == 0)
    {
        // The key just made is the lowest free one, read as the number of keys in use; it is
        // deleted at once so the probe itself takes none.
        resources.keysTaken = static_cast<long>(probe);
        ::pthread_key_delete(probe);
    }
    resources.residentKiB = residentKiB();
    return resources;
}

bool fileHeldOpen(const std::string& path)
{
    std::error_code error;
    // Paths are compared as absolute texts, so a descriptor open on the file under another name is
    // not matched.
    const std::filesystem::path wanted = std::filesystem::absolute(path, error);
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
    {
        std::error_code readError;
        // Each descriptor's link names the file it has open.
        const std::filesystem::path target = std::filesystem::read_symlink(entry->path(), readError);
        if (!readError && target == wanted)
        {
            return true;
        }
    }
    return false;
}

} // namespace TestSupport
