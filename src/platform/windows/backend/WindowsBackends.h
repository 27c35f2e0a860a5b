#pragma once

namespace Platform::Windows
{

// Puts the machine's own storage drivers, configuration manager, the calling
// thread's message queue and the installer's system setup behind the seam.
void installBackends();

} // namespace Platform::Windows
