#pragma once

#include <span>

namespace Platform
{

// Output to the C runtime's numbered file descriptors (2 is standard error).
namespace FileDescriptor
{
// Writes the bytes with one write call; false when the descriptor does not
// take them all.
bool write(int descriptor, std::span<const char> bytes);
} // namespace FileDescriptor

} // namespace Platform
