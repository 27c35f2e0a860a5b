#pragma once

#include "common/Map.h"
#include "sysmod/BMICDevice.h"

#include <string>

namespace Interface::SysMod
{

// The BMIC transport of a RAID controller, bound to the controller's device
// path. Sends go through the command read cache. The controller's device
// counts and the reply length remembered per opcode are shared by every
// device that forwards its commands here.
class ConcreteBMICDevice : public BMICDevice
{
public:
    ConcreteBMICDevice(std::string devicePath, std::uint16_t maxLogicalDevices,
                       std::uint16_t maxPhysicalDevices);

    std::uint16_t maxLogicalDevices() override;
    std::uint16_t maxPhysicalDevices() override;
    // Timed; with the command timing switch on, "BMIC Opcode 0x%02X took %s
    // seconds" follows every send, successful or not.
    bool send(Command::BMICRequest& request, bool noCacheLookup, bool noCacheStore) override;
    // An opcode seen for the first time is remembered with length 0.
    std::uint32_t replyLength(const Command::BMICRequest& request) override;
    void setReplyLength(const Command::BMICRequest& request, std::uint32_t length) override;

    const std::string& devicePath() const { return m_devicePath; }

private:
    std::string m_devicePath;
    std::uint16_t m_maxLogicalDevices;
    std::uint16_t m_maxPhysicalDevices;
    Common::map<unsigned char, unsigned int> m_replyLengths;
};

} // namespace Interface::SysMod
