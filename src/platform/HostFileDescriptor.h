#pragma once

#include <span>

// What Platform::FileDescriptor asks of the operating system underneath;
// each operating system's folder (posix/, windows/) answers it.
namespace Platform::HostFileDescriptor
{
// One write call of the C runtime; false when it does not take every byte.
bool write(int descriptor, std::span<const char> bytes);
// The bytes written to the system's file behind the descriptor, at its end,
// past any lock of the C runtime; false when it does not take every byte.
bool writeToSystemFile(int descriptor, std::span<const char> bytes);
} // namespace Platform::HostFileDescriptor
