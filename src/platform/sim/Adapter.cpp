/*
 * Answers questions about a simulated adapter's ports and phys by linear search over ports, and
 * asks the controller catalogue whether the adapter's PCI ids name a model with a write-cache
 * module.
 */
#include "platform/sim/Adapter.h"

#include "catalogue/ControllerCatalogue.h"

#include <algorithm>

namespace Platform::Sim
{

std::size_t Adapter::phyCount() const
{
    std::size_t count = 0;
    // A phy listed under two ports is counted twice.
    for (const auto& p : ports)
    {
        count += p.phys.size();
    }
    return count;
}

const AdapterPort* Adapter::portOfPhy(std::uint8_t phy) const
{
    // Ports are searched in order; the first port listing the phy is returned.
    for (const auto& p : ports)
    {
        for (std::uint8_t member : p.phys)
        {
            if (member == phy)
            {
                return &p;
            }
        }
    }
    return nullptr;
}

const AdapterPort* Adapter::port(const std::string& name) const
{
    for (const auto& p : ports)
    {
        // Names are compared exactly, so case matters; the first match wins.
        if (p.name == name)
        {
            return &p;
        }
    }
    return nullptr;
}

std::size_t Adapter::portIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < ports.size(); ++i)
    {
        if (ports[i].name == name)
        {
            return i;
        }
    }
    // No port of that name gives ports.size(), so callers must compare before indexing.
    return ports.size();
}

bool Adapter::hasWriteCacheModule() const
{
    for (const Catalogue::ControllerModel& model : Catalogue::controllerModels())
    {
        // A model with anySubsystem matches whatever subsystem id the adapter reports; the vendor,
        // device and subsystem vendor must still be equal.
        if (model.vendorId == pciVendor && model.deviceId == pciDevice &&
            model.subsystemVendorId == subsystemVendor &&
            (model.anySubsystem || model.subsystemId == subsystemId))
        {
            // The first matching model decides: a later model that also matches is never looked
            // at, and no match at all gives false.
            const auto names = Catalogue::writeCacheModuleControllerNames();
            return std::find(names.begin(), names.end(), model.name) != names.end();
        }
    }
    return false;
}

} // namespace Platform::Sim
