#pragma once

#include <functional>
#include <span>

namespace Platform
{

// Output to the C runtime's numbered file descriptors (2 is standard error).
namespace FileDescriptor
{
// Writes the bytes with one write call; false when the descriptor does not
// take them all. Once the process has begun to end where the system has
// stopped the other threads (Process::aloneAtEnd), one of them may have been
// stopped inside the C runtime's write to this descriptor, holding the
// runtime's lock of it for good: the bytes then go to the system's file
// behind the descriptor as they are (no newline translation), at its end.
bool write(int descriptor, std::span<const char> bytes);

// A host's disk may be slow to take a write. A test may have every write
// call `beforeWrite` first, on the writing thread, with the
// descriptor and the bytes; it returns when the write may go on. An empty
// function takes it away; it must not be taken away while a write may be
// calling it.
void setBeforeWrite(std::function<void(int descriptor, std::span<const char> bytes)> beforeWrite);
} // namespace FileDescriptor

} // namespace Platform
