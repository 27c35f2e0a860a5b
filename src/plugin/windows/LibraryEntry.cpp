// The loader calls DllMain when it attaches the library to the process (after
// the C runtime has made the library's static objects) and when it detaches
// it (before they are destroyed), and for each thread that starts or ends. A
// detach with the reserved value set comes from the end of the process,
// after the system has stopped every other thread wherever it was.
#include "plugin/LibraryEntry.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    return libraryEntryPoint(module, reason, reserved) != 0 ? TRUE : FALSE;
}
