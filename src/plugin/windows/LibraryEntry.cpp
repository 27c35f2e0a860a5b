// The loader calls DllMain when it attaches the library to the process (after
// the C runtime has made the library's static objects) and when it detaches
// it (before they are destroyed), and for each thread that starts or ends. A
// detach with the reserved value set comes from the end of the process,
// after the system has stopped every other thread wherever it was.
//
// The library's entry point is libraryEntry below (-e): it hands every call
// to the C runtime's own entry, which makes and ends the static objects and
// calls DllMain. After the detach of an unload, when the C runtime has ended
// the static objects, it deletes the process-wide objects kept until the
// unload and gives back what the load took of the process: the system
// timer's resolution the clock asked for, and what LoadResources noted.
//
// At the end of the process it calls DllMain alone, as the end function does
// elsewhere: the C runtime's exit table, the static objects' destructors,
// is not run. The objects are left to the process, which goes with them: a
// destructor frees into a heap, closes handles or destroys locks and
// condition variables, any of which a stopped thread may hold for good.
#include "plugin/LibraryEntry.h"

#include "common/KeptUntilUnload.h"
#include "platform/HostClock.h"
#include "plugin/windows/LoadResources.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

extern "C"
{

    // The C runtime's entry of a library.
    BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

    BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
    {
        return libraryEntryPoint(module, reason, reserved) != 0 ? TRUE : FALSE;
    }

    BOOL WINAPI libraryEntry(HANDLE module, DWORD reason, LPVOID reserved)
    {
        if (reason == DLL_PROCESS_DETACH && reserved != nullptr)
        {
            return DllMain(static_cast<HINSTANCE>(module), reason, reserved);
        }
        const BOOL result = DllMainCRTStartup(module, reason, reserved);
        if (reason == DLL_PROCESS_DETACH && reserved == nullptr)
        {
            sys::KeptUntilUnload::release();
            Platform::HostClock::endTightWakeUps();
            LoadResources::giveBack();
        }
        return result;
    }

} // extern "C"
