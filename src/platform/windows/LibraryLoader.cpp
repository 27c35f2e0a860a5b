#include "platform/LibraryLoader.h"

#include "platform/SystemError.h"
#include "platform/windows/WideText.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform::LibraryLoader
{

void* load(const std::string& path, std::string& error)
{
    // A bare name is looked for in the program's folder and the system's;
    // a path is made whole, so that only the library's own folder and the
    // system's are searched for the libraries it needs, never the current
    // folder.
    const std::wstring given = WideText::fromUtf8(path);
    HMODULE library = nullptr;
    if (given.find_first_of(L"\\/:") == std::wstring::npos)
    {
        library = ::LoadLibraryExW(given.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    }
    else
    {
        std::wstring full(MAX_PATH, L'\0');
        DWORD length =
            ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length >= full.size())
        {
            full.resize(length);
            length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        }
        full.resize(length < full.size() ? length : 0);
        if (!full.empty())
        {
            library = ::LoadLibraryExW(full.c_str(), nullptr,
                                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        }
    }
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
