#include "platform/LibraryLoader.h"

#include "platform/SystemError.h"
#include "platform/windows/WideText.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform::LibraryLoader
{

void* load(const std::string& path, std::string& error)
{
    // Only the library's own folder and the system's are searched for the
    // libraries it needs, never the current folder; that search takes a full
    // path.
    const std::wstring given = WideText::fromUtf8(path);
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size())
    {
        full.resize(length);
        length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    full.resize(length < full.size() ? length : 0);
    HMODULE library =
        full.empty() ? nullptr
                     : ::LoadLibraryExW(full.c_str(), nullptr,
                                        LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (library == nullptr)
    {
        const DWORD code = ::GetLastError();
        const std::string text = SystemError::messageText(code);
        error = "error " + std::to_string(code) +
                (text.empty() ? std::string() : ": " + text.substr(0, text.size() - 2));
    }
    return library;
}

void* symbol(void* library, const char* name)
{
    if (library == nullptr)
    {
        return nullptr;
    }
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void unload(void* library)
{
    // The library stays loaded until the process ends, as a loaded component
    // does: threads it started may still run its code.
    (void)library;
}

} // namespace Platform::LibraryLoader
