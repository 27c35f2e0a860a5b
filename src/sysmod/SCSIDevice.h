#pragma once

#include "sysmod/SCSIRequest.h"
#include "sysmod/SMPRequest.h"

namespace Interface::SysMod
{

// The transport of CDB commands, SMP frames, bus rescans and adapter
// controls of one device.
class SCSIDevice
{
public:
    // Sends the request of one CDB command with the command's two cache
    // flags (see BMICDevice::send). True only when the request reached the
    // device and its SCSI status is 0.
    virtual bool send(Command::SCSIRequest& request, bool noCacheLookup, bool noCacheStore) = 0;
    // A query nothing asks; a device answers 0.
    virtual int unusedQuery() = 0;
    virtual bool rescanBus() = 0;
    virtual ~SCSIDevice() = default;
    virtual bool isExpander() = 0;
    virtual bool sendSMP(Command::SMPRequest& request) = 0;
    virtual bool sendMiniportControl(int control) = 0;
};

} // namespace Interface::SysMod
