#include "platform/LibraryReference.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace Platform
{

LibraryReference LibraryReference::take(const void* address)
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module) ||
        module == ::GetModuleHandleW(nullptr))
    {
        return LibraryReference();
    }
    // Now counted: the library stays until this reference is given back.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCWSTR>(address), &module))
    {
        return LibraryReference();
    }
    return LibraryReference(module);
}

void LibraryReference::release()
{
    if (m_module != nullptr)
    {
        ::FreeLibrary(static_cast<HMODULE>(m_module));
        m_module = nullptr;
    }
}

void LibraryReference::releaseAsThreadEnds()
{
    if (m_module != nullptr)
    {
        HMODULE module = static_cast<HMODULE>(m_module);
        m_module = nullptr;
        ::FreeLibraryAndExitThread(module, 0);
    }
}

} // namespace Platform
