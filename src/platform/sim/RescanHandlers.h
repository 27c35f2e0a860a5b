#pragma once

namespace Platform::Sim
{

class HandlerTable;

// The controller rescan request (a 16-byte CDB 0x02 without data) of the
// RAID and PQI controllers: the controller looks for its devices again and
// answers GOOD. Each one is in the command log.
namespace Rescan
{
constexpr unsigned char Opcode = 0x02;
}

void installRescanHandlers(HandlerTable& table);

} // namespace Platform::Sim
