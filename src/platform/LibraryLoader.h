#pragma once

#include <string>

namespace Platform
{

// Loading a library at run time and finding its exports, as a host program
// loads a component. The handle is the one the loader gives (the same that
// Platform::Process::modulePath takes).
namespace LibraryLoader
{
// The library's handle; null with the loader's reason in `error` when it
// cannot be loaded. A library loaded here stays in the process until it ends.
void* load(const std::string& path, std::string& error);
// The address of the export; null when the library has none of that name.
void* symbol(void* library, const char* name);
// Gives back the handle.
void unload(void* library);
} // namespace LibraryLoader

} // namespace Platform
