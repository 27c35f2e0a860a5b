/*
 * Loads shared libraries, looks up their symbols and unloads them through dlopen, dlsym and
 * dlclose; symbol and unload do nothing with a null library.
 */
#include "platform/LibraryLoader.h"

#include <dlfcn.h>

namespace Platform::LibraryLoader
{

void* load(const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every symbol here, so a missing one fails the load; RTLD_NODELETE keeps
    // the code mapped after dlclose.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr)
    {
        const char* reason = ::dlerror();
        // dlerror may give null, hence the fallback text.
        error = reason != nullptr ? reason : "unknown error";
    }
    return library;
}

void* symbol(void* library, const char* name)
{
    return library != nullptr ? ::dlsym(library, name) : nullptr;
}

void unload(void* library)
{
    if (library != nullptr)
    {
        ::dlclose(library);
    }
}

} // namespace Platform::LibraryLoader
