#pragma once

#include "sysmod/SCSIDevice.h"
#include "sysmod/ScsiSender.h"

#include <string>

namespace Interface::SysMod
{

// The SCSI transport of one device, bound to its device path. CDB commands
// go through the command read cache; SMP frames pass straight through it.
// With the command timing switch on, every CDB and SMP send is followed by
// its timing line, successful or not. The path is read once, when the
// device is made; CDB sends reuse one request record (ScsiSender.h).
class ConcreteSCSIDevice : public SCSIDevice
{
public:
    explicit ConcreteSCSIDevice(std::string devicePath);

    bool send(Command::SCSIRequest& request, bool noCacheLookup, bool noCacheStore) override;
    int unusedQuery() override;
    bool rescanBus() override;
    bool isExpander() override;
    bool sendSMP(Command::SMPRequest& request) override;
    bool sendMiniportControl(int control) override;

    const std::string& devicePath() const { return m_sender.path(); }

private:
    ScsiSender m_sender;
};

} // namespace Interface::SysMod
