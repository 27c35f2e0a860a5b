#pragma once

#include <string>

namespace TestSupport
{

// A library loaded as a host that unloads it again does: the seam's loader
// keeps every library until the process ends, these calls give it back to
// the system's loader.

// The library's handle (as Platform::LibraryLoader::symbol takes it); null
// with the loader's reason in `error` when it cannot be loaded.
void* loadUnloadableLibrary(const std::string& path, std::string& error);
// Gives the handle back: the loader unloads the library once nothing else
// holds it.
void unloadLibrary(void* library);
// Whether a library of that path is loaded in the process. Asking holds no
// reference on it.
bool libraryLoaded(const std::string& path);

} // namespace TestSupport
