#pragma once

namespace Platform::Sim
{

class HandlerTable;

// Installs how the devices of every simulated machine answer: one install
// call per family of commands. A machine calls it when it is made.
void installStandardHandlers(HandlerTable& table);

} // namespace Platform::Sim
