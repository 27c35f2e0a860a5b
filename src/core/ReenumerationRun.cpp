/*
 * Hands out run numbers from a process-wide counter and tracks the innermost live run.
 */
#include "core/ReenumerationRun.h"

#include <atomic>

namespace Core
{

namespace
{

std::atomic<std::uint64_t> lastNumber{0};
std::atomic<std::uint64_t> currentNumber{0};

} // namespace

ReenumerationRun::ReenumerationRun() : m_outer(currentNumber.load())
{
    // Trace: with no run, current is 0; a run takes 1; a run inside it takes 2 and restores 1 when
    // it ends; the outer run then restores 0. Numbers are never reused.
    currentNumber.store(++lastNumber);
}

ReenumerationRun::~ReenumerationRun()
{
    currentNumber.store(m_outer);
}

std::uint64_t ReenumerationRun::current()
{
    return currentNumber.load();
}

} // namespace Core
