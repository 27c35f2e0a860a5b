#pragma once

#include "sysmod/BMICDevice.h"

#include <cstdint>

// The controller-command transport of every device below a RAID controller:
// each call goes to the parent device's transport, and so up the tree until
// it reaches the controller's own. The controller's device counts and the
// reply lengths it remembers are therefore shared by its whole subtree.
//
// The object this is part of is a device of the tree. Detached from the
// tree, or below a parent without a controller-command transport, it acts as
// a controller without devices: counts and reply lengths 0, nothing stored,
// every send false without any I/O. Nothing is cached: every call walks up
// again.
class BMICForwardDevice : public Interface::SysMod::BMICDevice
{
public:
    std::uint16_t maxLogicalDevices() override;
    std::uint16_t maxPhysicalDevices() override;
    bool send(Interface::SysMod::Command::BMICRequest& request, bool noCacheLookup,
              bool noCacheStore) override;
    std::uint32_t replyLength(const Interface::SysMod::Command::BMICRequest& request) override;
    void setReplyLength(const Interface::SysMod::Command::BMICRequest& request,
                        std::uint32_t length) override;

private:
    // Runs the call on the parent's transport; without one, answers the
    // given value.
    template <typename Result, typename Call>
    Result forward(Result withoutTransport, Call call);
};
