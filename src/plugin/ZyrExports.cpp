// The library's four exports, the functions of the host interface, and the
// entry point the loader's attach and detach reach. The engine is made while
// the library loads, before the entry point runs.
#include "plugin/LibraryEntry.h"

#include "common/LibraryCalls.h"
#include "engine/EngineInstance.h"
#include "installer/ZyrInterface.h"

namespace
{

const bool g_engineMade = initEngineInstance() != nullptr;

} // namespace

std::int32_t libraryEntryPoint(void* module, std::uint32_t reason, void* reserved)
{
    return Zyr::entryPoint(module, reason, reserved);
}

// Each export counts itself until its epilogue (LibraryCalls::ExportFrame): a
// thread that gives the library's last reference back waits until the count
// is down, and a short grace more for the epilogue to return.
extern "C"
{

    std::int32_t GetInterfaceVersion(std::int32_t* version)
    {
        const sys::LibraryCalls::ExportFrame frame;
        return Zyr::getInterfaceVersion(version);
    }

    std::int32_t GetProperty(std::uint32_t id, void* out, std::uint32_t size, const char16_t* language)
    {
        const sys::LibraryCalls::ExportFrame frame;
        return Zyr::getProperty(id, out, size, language);
    }

    std::int32_t Install(std::uint32_t first, Zyr::MessageCallback callback, char16_t* text,
                         std::uint32_t length, const char16_t* language)
    {
        const sys::LibraryCalls::ExportFrame frame;
        return Zyr::install(first, callback, text, length, language);
    }

    std::int32_t WrapUp()
    {
        const sys::LibraryCalls::ExportFrame frame;
        return Zyr::wrapUp();
    }

} // extern "C"
