/*
 * Defines a drive that no array controller numbers. It opens SCSI, ATA and CSMI access on one
 * device path and NVMe access on a second path. It matches other drives by the identifier text
 * that is set after construction. Its unique id is built from that identifier alone, with no
 * parent part.
 */
#include "schema/NonOstrelArrayPhysicalDrive.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/VisitorNonOstrelArrayPhysicalDrive.h"

namespace Schema
{

NonOstrelArrayPhysicalDrive::NonOstrelArrayPhysicalDrive(const std::string& devicePath,
                                                         const std::string& nvmeDevicePath)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath), Interface::SysMod::ConcreteATADevice(devicePath),
      Interface::SysMod::ConcreteCSMIDevice(devicePath), Interface::SysMod::ConcreteNVMEDevice(nvmeDevicePath)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE));
}

bool NonOstrelArrayPhysicalDrive::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const NonOstrelArrayPhysicalDrive*>(&other);
    // A device of any other class never matches, whatever its identifier holds.
    return device != nullptr && device->m_identifier == m_identifier;
}

void NonOstrelArrayPhysicalDrive::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    // A re-discovered drive carries exactly the attributes of the new discovery,
    // which the core merges in after this.
    (void)fresh;
    clearAttributes();
}

std::string NonOstrelArrayPhysicalDrive::BuildUniqueId() const
{
    // No parent or controller id enters this text, so the same drive gets one id whichever adapter
    // it is found through.
    return "NONOAPD:" + m_identifier;
}

Core::OperationReturn NonOstrelArrayPhysicalDrive::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorNonOstrelArrayPhysicalDrive>(*this, visitor);
}

} // namespace Schema
