#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Sim
{

class Adapter;
class Machine;
class Target;
struct Enclosure;

// The parts of the RAID controller's replies that describe a box and the
// paths to a device, written over a reply the controller command built.

// Sense Bus Parameters of the box: its alarm record (fans, power supplies,
// temperature), the cabling flags, the port of its active path, the enclosure processors present (SEPs,
// type 6, then a backplane microcontroller, type 5, without a device
// number), and per path (one per I/O module, in module order) its port,
// box and connector name, whether it is present, failed or active, with the
// backplane record.
void writeBoxRecord(std::vector<std::uint8_t>& reply, const Machine& machine, const Adapter& adapter,
                    const Enclosure& enclosure);

// Identify Physical Drive of a device: the index of its box (0xFF outside
// one), and per path its port, box and connector name, which paths are
// present and failed and which one is active (a drive's the enclosure's
// active path, a SEP's its own).
void writeDevicePaths(std::vector<std::uint8_t>& reply, const Machine& machine, const Adapter& adapter,
                      const Target& device);

} // namespace Platform::Sim
