/*
 * Holds the process-end flag in one atomic, which any thread may set or read.
 */
#include "common/ProcessEnd.h"

#include <atomic>

namespace sys
{
namespace
{

std::atomic<bool> g_ending{false};

} // namespace

void ProcessEnd::begin()
{
    g_ending = true;
}

bool ProcessEnd::underway()
{
    return g_ending;
}

} // namespace sys
