#pragma once

namespace Platform::Windows
{

// Puts the machine's own storage drivers, configuration manager and the
// calling thread's message queue behind the seam.
void installBackends();

} // namespace Platform::Windows
