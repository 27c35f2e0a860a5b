/*
 * Registers the Windows implementation of each of the four platform seams. Each one is a new
 * shared object handed to that seam's installBackend.
 */
#include "platform/windows/backend/WindowsBackends.h"

#include "platform/windows/backend/WindowsDeviceIo.h"
#include "platform/windows/backend/WindowsHostSystem.h"
#include "platform/windows/backend/WindowsMessageQueue.h"
#include "platform/windows/backend/WindowsSystemSetup.h"

#include <memory>

namespace Platform::Windows
{

void installBackends()
{
    // Each seam gets its own object; the four backends share nothing here.
    DeviceIo::installBackend(std::make_shared<WindowsDeviceIo>());
    HostSystem::installBackend(std::make_shared<WindowsHostSystem>());
    MessageQueue::installBackend(std::make_shared<WindowsMessageQueue>());
    SystemSetup::installBackend(std::make_shared<WindowsSystemSetup>());
}

} // namespace Platform::Windows
