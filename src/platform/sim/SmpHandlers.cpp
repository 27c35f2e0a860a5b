// SMP REPORT GENERAL and DISCOVER of the expanders.
#include "platform/sim/SmpHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <optional>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

// Number of phys one expander link spans, used both for downstream expander cabling and for
// upstream links.
constexpr std::size_t LinkWidth = 4;

// What one phy of an expander is cabled to.
struct Attachment
{
    std::uint8_t deviceType = 0;
    std::uint8_t initiatorProtocols = 0;
    std::uint8_t targetProtocols = 0;
    Address8 sasAddress{};
    std::uint8_t phy = 0;
    bool virtualPhy = false;
};

bool within(std::size_t phy, std::size_t first, std::size_t width)
{
    return phy >= first && phy < first + width;
}

// The first phy of the link that path `index` of the expander comes in on;
// none when the expander has too few phys for it.
std::optional<std::size_t> upstreamFirstPhy(const Target& expander, std::size_t index)
{
    // Upstream links are taken from the top of the phy range: two links are kept back, then one
    // more link per path index. With 36 phys, path 0 starts at phy 28 (36 − 8) and path 1 at phy
    // 24 (36 − 12). With fewer phys than that, there is no upstream link for the path.
    const std::size_t reserved = 2 * LinkWidth + index * LinkWidth;
    if (expander.phyCount < reserved)
    {
        return std::nullopt;
    }
    return expander.phyCount - reserved;
}

const Address8& sasAddressOf(const Target& expander)
{
    static const Address8 none{};
    // An expander with no paths reports a default-constructed address.
    return expander.paths.empty() ? none : expander.paths.front().sasAddress;
}

// Finds what lies downstream on a phy: a target reached through this expander. A child expander
// takes a 4-phy link from path.expanderPhy, while an end device matches its phy exactly.
std::optional<Attachment> deviceOnPhy(const Machine& machine, const Adapter& adapter, const Target& expander,
                                      std::size_t phy)
{
    for (const Target* target : machine.targetsOf(adapter))
    {
        for (std::size_t index = 0; index < target->paths.size(); ++index)
        {
            const TargetPath& path = target->paths[index];
            if (path.expander != expander.id)
            {
                continue;
            }
            Attachment found;
            found.sasAddress = path.sasAddress;
            if (target->kind == DeviceKind::Expander)
            {
                if (!within(phy, path.expanderPhy, LinkWidth))
                {
                    continue;
                }
                found.deviceType = Smp::EdgeExpander;
                found.targetProtocols = Smp::TargetSmp;
                const auto first = upstreamFirstPhy(*target, index);
                // Maps the parent's phy onto the child's upstream link. For example, child path 0
                // with 36 phys starts at 28, and with expanderPhy 8 the parent's phy 10 becomes 28
                // + 10 − 8 = 30. If the child has too few phys, the offset counts from 0.
                found.phy = static_cast<std::uint8_t>(first.value_or(0) + phy - path.expanderPhy);
                return found;
            }
            if (path.expanderPhy != phy)
            {
                continue;
            }
            found.deviceType = Smp::EndDevice;
            found.targetProtocols = Smp::TargetSsp;
            found.virtualPhy = path.virtualPhy;
            return found;
        }
    }
    return std::nullopt;
}

// Finds what lies upstream on a phy: the adapter or the parent expander that path `index` of this
// expander comes in on.
std::optional<Attachment> linkOnPhy(const Machine& machine, const Adapter& adapter, const Target& expander,
                                    std::size_t phy)
{
    for (std::size_t index = 0; index < expander.paths.size(); ++index)
    {
        const TargetPath& path = expander.paths[index];
        const auto first = upstreamFirstPhy(expander, index);
        if (!first)
        {
            continue;
        }
        const AdapterPort* port = adapter.port(path.port);
        // A link straight to the adapter is as wide as the adapter port's phys, and the check
        // below caps it at LinkWidth. If the port is not found, or the path goes through another
        // expander, the full link width is used.
        const std::size_t width = path.expander.empty() && port ? port->phys.size() : LinkWidth;
        if (!within(phy, *first, std::min(width, LinkWidth)))
        {
            continue;
        }
        Attachment found;
        if (path.expander.empty())
        {
            found.deviceType = Smp::EndDevice;
            found.initiatorProtocols = Smp::InitiatorAll;
            found.sasAddress = adapter.sasAddress;
            // For the adapter, the attached phy is the adapter phy of the path plus the offset
            // into the link.
            found.phy = static_cast<std::uint8_t>(path.adapterPhy + phy - *first);
            return found;
        }
        const Target* parent = machine.target(path.expander);
        if (!parent)
        {
            continue;
        }
        found.deviceType = Smp::EdgeExpander;
        found.targetProtocols = Smp::TargetSmp;
        found.sasAddress = sasAddressOf(*parent);
        found.phy = static_cast<std::uint8_t>(path.expanderPhy + phy - *first);
        return found;
    }
    return std::nullopt;
}

// The count fits the one-byte phy count field, hence the cap at 0xFF.
std::size_t reportedPhys(const Target& expander)
{
    // The virtual phy of the expander's SEP comes after the real ones.
    return std::min<std::size_t>(expander.phyCount + 1u, 0xFF);
}

SmpResult reportGeneral(const SmpCall& call)
{
    SmpResult result;
    result.response.assign(Smp::GeneralResponseSize, 0);
    result.response[Smp::GeneralNumberOfPhys] = static_cast<std::uint8_t>(reportedPhys(call.expander));
    const Enclosure* enclosure = call.machine.enclosure(call.expander.enclosure);
    // The enclosure's WWID when the expander sits in a known enclosure, otherwise the expander's
    // own SAS address.
    Io::writeBytes(result.response, Smp::GeneralEnclosureIdentifier,
                   enclosure ? enclosure->wwid : sasAddressOf(call.expander));
    return result;
}

SmpResult discover(const SmpCall& call)
{
    SmpResult result;
    // The request must be long enough to hold the phy byte.
    if (call.request.size() <= Smp::DiscoverRequestPhy)
    {
        result.functionResult = Smp::InvalidRequestFrameLength;
        return result;
    }
    const std::uint8_t phy = call.request[Smp::DiscoverRequestPhy];
    // Phys 0 to phyCount are accepted; phyCount itself is the virtual phy.
    if (phy >= reportedPhys(call.expander))
    {
        result.functionResult = Smp::PhyDoesNotExist;
        return result;
    }
    // A downstream device wins over an upstream link when both claim the same phy.
    std::optional<Attachment> attached = deviceOnPhy(call.machine, call.adapter, call.expander, phy);
    if (!attached)
    {
        attached = linkOnPhy(call.machine, call.adapter, call.expander, phy);
    }
    auto& r = result.response;
    // The response is zero-filled, so a phy with nothing attached reports device type, protocols
    // and attached address as zero.
    r.assign(Smp::DiscoverResponseSize, 0);
    r[Smp::DiscoverPhyIdentifier] = phy;
    Io::writeBytes(r, Smp::DiscoverSasAddress, sasAddressOf(call.expander));
    if (attached)
    {
        r[Smp::DiscoverAttachedDeviceType] = attached->deviceType;
        r[Smp::DiscoverLinkRate] = Smp::LinkRate6G;
        r[Smp::DiscoverInitiatorProtocols] = attached->initiatorProtocols;
        r[Smp::DiscoverTargetProtocols] = attached->targetProtocols;
        Io::writeBytes(r, Smp::DiscoverAttachedSasAddress, attached->sasAddress);
        r[Smp::DiscoverAttachedPhyIdentifier] = attached->phy;
    }
    if (phy == call.expander.phyCount)
    {
        r[Smp::DiscoverVirtualPhy] = Smp::VirtualPhyBit;
    }
    return result;
}

} // namespace

void installSmpHandlers(HandlerTable& table)
{
    table.addSmp(DeviceKind::Expander, Smp::ReportGeneral, reportGeneral);
    table.addSmp(DeviceKind::Expander, Smp::Discover, discover);
}

} // namespace Platform::Sim
