/*
 * Loads, unloads and looks up shared libraries through the dynamic loader directly. Loading binds
 * all symbols at once and keeps them local to the library. libraryLoaded walks the loader's list
 * of loaded objects and compares each one with the path by file identity.
 */
#include "support/UnloadableLibrary.h"

#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <system_error>

namespace TestSupport
{

namespace
{

bool samePath(const char* loaded, const std::string& path)
{
    std::error_code error;
    // The main program's entry has an empty name and is skipped. equivalent matches links and
    // other spellings of the same file, and an error counts as no match.
    return loaded != nullptr && loaded[0] != '\0' && std::filesystem::equivalent(loaded, path, error);
}

} // namespace

void* loadUnloadableLibrary(const std::string& path, std::string& error)
{
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : "unknown error";
    }
    return library;
}

void unloadLibrary(void* library)
{
    ::dlclose(library);
}

bool libraryLoaded(const std::string& path)
{
    // The loader's list of loaded objects: opening the library again to ask
    // would hold a reference on it.
    bool found = false;
    struct Search
    {
        const std::string* path;
        bool* found;
    } search{&path, &found};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data)
        {
            auto* search = static_cast<Search*>(data);
            *search->found = *search->found || samePath(info->dlpi_name, *search->path);
            return 0;
        },
        &search);
    return found;
}

} // namespace TestSupport
