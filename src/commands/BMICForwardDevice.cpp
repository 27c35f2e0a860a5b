/*
 * Sends every controller-command call of a device to its parent's transport, or returns a fixed
 * answer when there is none. forward checks two things first: that this object is a Core::Device
 * with a parent, and that the parent has a BMICDevice transport. The parent's reference is held
 * only while the call runs.
 */
#include "commands/BMICForwardDevice.h"

#include "common/SharedPtr.h"
#include "core/Device.h"

using Interface::SysMod::BMICDevice;
using Interface::SysMod::Command::BMICRequest;

template <typename Result, typename Call>
Result BMICForwardDevice::forward(Result withoutTransport, Call call)
{
    // The cast is null when the object this is part of is not a Core::Device; that gives the same
    // answer as having no parent.
    const auto* self = dynamic_cast<const Core::Device*>(this);
    if (!self || !self->HasParent())
    {
        return withoutTransport;
    }
    // The parent stays alive as a member of the tree once the reference is
    // released; the reference is held only for the call.
    const Common::shared_ptr<Core::Device> parent = self->GetParent();
    // If the parent is itself a BMICForwardDevice, its methods forward again, one level higher.
    auto* transport = dynamic_cast<BMICDevice*>(parent.get());
    if (!transport)
    {
        return withoutTransport;
    }
    return call(*transport);
}

std::uint16_t BMICForwardDevice::maxLogicalDevices()
{
    return forward(std::uint16_t{0}, [](BMICDevice& parent) { return parent.maxLogicalDevices(); });
}

std::uint16_t BMICForwardDevice::maxPhysicalDevices()
{
    return forward(std::uint16_t{0}, [](BMICDevice& parent) { return parent.maxPhysicalDevices(); });
}

bool BMICForwardDevice::send(BMICRequest& request, bool noCacheLookup, bool noCacheStore)
{
    return forward(false,
                   [&](BMICDevice& parent) { return parent.send(request, noCacheLookup, noCacheStore); });
}

std::uint32_t BMICForwardDevice::replyLength(const BMICRequest& request)
{
    return forward(std::uint32_t{0}, [&](BMICDevice& parent) { return parent.replyLength(request); });
}

void BMICForwardDevice::setReplyLength(const BMICRequest& request, std::uint32_t length)
{
    // The lambda returns true only so that forward has a result type. Without a transport, nothing
    // is stored.
    forward(true,
            [&](BMICDevice& parent)
            {
                parent.setReplyLength(request, length);
                return true;
            });
}
