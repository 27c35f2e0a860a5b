#pragma once

#include "platform/DeviceIo.h"
#include "platform/sim/SystemModel.h"

#include <cstdint>
#include <span>
#include <string>

namespace Platform::Sim
{

class Machine;

// The storage-class, disk and volume drivers of the simulated host: they
// answer the I/O controls on disk and volume nodes, and the storage property
// query on an adapter's storage-port node, from the system model. A request
// is served through the machine device the model names (its faults, costs
// and command log apply); malformed requests are refused with a host error
// code, and nothing is read or written outside the caller's buffers.
class SimDiskDriver
{
public:
    SimDiskDriver(Machine& machine, SystemModel& model);

    // Opening a disk node: 0, or the host error of a refused open.
    std::uint32_t openDisk(const SimDisk& disk, const std::string& node);
    IoControlResult disk(const SimDisk& disk, const std::string& node, DeviceAccess access,
                         std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                         std::span<std::uint8_t> data);
    IoControlResult volume(const SimVolume& volume, const std::string& node, std::uint32_t controlCode,
                           std::span<std::uint8_t> buffer);
    // The storage property query on an adapter's node.
    IoControlResult adapterQuery(const std::string& node, std::span<std::uint8_t> buffer);

private:
    IoControlResult queryProperty(const SimDisk& disk, std::span<std::uint8_t> buffer);
    IoControlResult passThrough(const SimDisk& disk, const std::string& node, std::span<std::uint8_t> buffer,
                                std::span<std::uint8_t> data);
    // ATA pass-through: IDENTIFY DEVICE answered from the disk's identify
    // data, every other command aborted.
    IoControlResult ataPassThrough(const SimDisk& disk, const std::string& node,
                                   std::span<std::uint8_t> buffer, std::span<std::uint8_t> data);

    Machine& m_machine;
    SystemModel& m_model;
};

} // namespace Platform::Sim
