// This build runs on the machine's own storage drivers: while the library
// loads, the Windows backends are put behind the seam.
#include "platform/windows/backend/WindowsBackends.h"

namespace
{

bool installWindowsBackends()
{
    Platform::Windows::installBackends();
    return true;
}

const bool g_backendsInstalled = installWindowsBackends();

} // namespace
