/*
 * A drive cage keeps its bus byte, cage byte, port and drive map as members; only the type and the
 * port are also published as attributes. Identity compares bus, cage and port together. UpdateFrom
 * copies these and the drive map from a fresh cage, so a matched cage takes over the fresh drive
 * map.
 */
#include "schema/DriveCage.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorDriveCage.h"

namespace Schema
{

DriveCage::DriveCage(std::uint8_t busByte, std::uint8_t cageByte, const std::string& port,
                     const DriveMap& physicalDriveMap)
    : m_busByte(busByte), m_cageByte(cageByte), m_port(port), m_physicalDriveMap(physicalDriveMap)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_DRIVE_CAGE));
    setAttribute(Core::Attribute(ATTR_NAME_PORT, port));
}

bool DriveCage::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const DriveCage*>(&other);
    // The port is compared as well as both bytes, so the same box numbers on two ports make two
    // different cages.
    return device != nullptr && device->m_busByte == m_busByte && device->m_cageByte == m_cageByte &&
           device->m_port == m_port;
}

void DriveCage::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    // A fresh device that is not a DriveCage leaves this cage unchanged.
    const auto* cage = dynamic_cast<const DriveCage*>(fresh.get());
    if (cage == nullptr)
    {
        return;
    }
    m_busByte = cage->m_busByte;
    m_cageByte = cage->m_cageByte;
    m_port = cage->m_port;
    m_physicalDriveMap = cage->m_physicalDriveMap;
}

// For example, bus 0, cage 11 and port P give the part 0.11.P, placed below the controller under
// the DC tag.
std::string DriveCage::BuildUniqueId() const
{
    // The three parts are kept apart by dots: run together, box 11 of selector
    // 0 and box 1 of selector 10 would read alike.
    return idBelowController(*this, "DC",
                             std::to_string(m_busByte) + "." + std::to_string(m_cageByte) + "." + m_port);
}

Core::OperationReturn DriveCage::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorDriveCage>(*this, visitor);
}

} // namespace Schema
