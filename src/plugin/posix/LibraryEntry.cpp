// The loader runs the library's start function when it attaches the library
// (before any export can be called) and its end function when it detaches
// it: they are the entry point's attach and detach.
#include "plugin/LibraryEntry.h"

#include "installer/ZyrInterface.h"
#include "platform/Process.h"

namespace
{

void* ownModule();

__attribute__((constructor)) void attachLibrary()
{
    libraryEntryPoint(ownModule(), Zyr::ProcessAttach, nullptr);
}

__attribute__((destructor)) void detachLibrary()
{
    libraryEntryPoint(ownModule(), Zyr::ProcessDetach, nullptr);
}

void* ownModule()
{
    return Platform::Process::moduleContaining(reinterpret_cast<const void*>(&attachLibrary));
}

} // namespace
