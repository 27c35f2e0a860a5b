/*
 * Loads a library by absolute path, releases it, and tells whether a library at a path is mapped
 * in this process, so a test can check that it really unloads. A failed load returns null and
 * writes the system error number into error.
 */
#include "support/UnloadableLibrary.h"

#include "platform/windows/WideText.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <filesystem>

namespace TestSupport
{

void* loadUnloadableLibrary(const std::string& path, std::string& error)
{
    const std::wstring full = std::filesystem::absolute(Platform::WideText::fromUtf8(path)).wstring();
    // The library's dependencies are searched in its own folder and then in the default folders.
    HMODULE library = ::LoadLibraryExW(full.c_str(), nullptr,
                                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (library == nullptr)
    {
        error = "error " + std::to_string(::GetLastError());
    }
    return library;
}

void unloadLibrary(void* library)
{
    ::FreeLibrary(static_cast<HMODULE>(library));
}

bool libraryLoaded(const std::string& path)
{
    const std::wstring full = std::filesystem::absolute(Platform::WideText::fromUtf8(path)).wstring();
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT leaves the reference count as it was, so the check itself does not keep
    // the library loaded.
    return ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, full.c_str(), &module) != 0;
}

} // namespace TestSupport
