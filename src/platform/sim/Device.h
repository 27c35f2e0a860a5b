#pragma once

#include "platform/sim/Address.h"
#include "platform/sim/DeviceKind.h"
#include "platform/sim/DriveHealth.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

namespace Platform::Sim
{

// One device of the simulated machine: an adapter or a device behind one.
//
// The identity is fixed once the topology is loaded. The firmware revision
// changes when a flash is activated: read and write it only through
// Machine::revision and Machine::setRevision, which guard it.
class Device
{
public:
    Device(std::string id, DeviceKind kind) : id(std::move(id)), kind(kind) {}
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string id; // unique in the machine, e.g. "raid1.enc1.sepA"
    const DeviceKind kind;

    // Standard inquiry identity (vendor 8, product 16, revision 4 characters).
    std::string vendor;
    std::string product;
    std::string revision;
    std::string serial;
    // World-wide identifier of the logical unit (NAA); zero when the device
    // has none.
    Address8 wwid{};
    // Drives and NVMe devices: their health and wear logs.
    DriveHealth health;

    // Held while the device serves a request: a device does one thing at a
    // time. Taken through serve().
    std::mutex serving;

    // The device for one request, held until the lock goes. A request that
    // finds it serving another is counted in waitingRequests until it gets
    // it, so that a test can see a request wait for the device.
    std::unique_lock<std::mutex> serve()
    {
        std::unique_lock<std::mutex> lock(serving, std::try_to_lock);
        if (!lock.owns_lock())
        {
            ++waitingRequests;
            lock.lock();
            --waitingRequests;
        }
        return lock;
    }
    std::atomic<unsigned> waitingRequests{0};
};

} // namespace Platform::Sim
