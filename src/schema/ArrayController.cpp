/*
 * Defines an array controller device: it is matched to a rescanned one by its key, which also
 * forms its unique id, and on refresh drops its attributes and copies its RAID and expansion
 * flags. AddChild keeps every array child behind all other children, whatever the order they
 * arrive in.
 */
#include "schema/ArrayController.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/VisitorArrayController.h"

namespace Schema
{

ArrayController::ArrayController(const std::string& devicePath, std::uint16_t maxLogicalDevices,
                                 std::uint16_t maxPhysicalDevices, const std::string& key)
    : Interface::SysMod::ConcreteBMICDevice(devicePath, maxLogicalDevices, maxPhysicalDevices),
      Interface::SysMod::ConcreteSCSIDevice(devicePath), m_key(key)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
}

bool ArrayController::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const ArrayController*>(&other);
    // Only the key counts; two controllers with the same key are one device even if their paths
    // differ.
    return device != nullptr && device->m_key == m_key;
}

void ArrayController::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    // The fresh attributes are merged in after this, so attributes the
    // controller no longer reports disappear.
    clearAttributes();
    // Attributes are cleared even when fresh is not an ArrayController; the flags are then left
    // unchanged.
    if (const auto* controller = dynamic_cast<const ArrayController*>(fresh.get()))
    {
        m_parityRaidSupported = controller->m_parityRaidSupported;
        m_advancedMirroringSupported = controller->m_advancedMirroringSupported;
        m_raid5Supported = controller->m_raid5Supported;
        m_raidMode = controller->m_raidMode;
        m_expansionMemorySize = controller->m_expansionMemorySize;
        m_expansionSupportFlag = controller->m_expansionSupportFlag;
    }
}

std::string ArrayController::BuildUniqueId() const
{
    // A key "K1" gives "AC:K1".
    return "AC:" + m_key;
}

void ArrayController::SetRaidFlags(bool parityRaid, bool advancedMirroring, bool raid5, bool raidMode)
{
    m_parityRaidSupported = parityRaid;
    m_advancedMirroringSupported = advancedMirroring;
    m_raid5Supported = raid5;
    m_raidMode = raidMode;
}

void ArrayController::SetNotOkState(const std::string& state)
{
    setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK));
    setAttribute(Core::Attribute(ATTR_NAME_CONTROLLER_STATE, state));
}

bool ArrayController::AddChild(Common::shared_ptr<Core::Device> child)
{
    // An array goes straight to the end, which is already behind every other child.
    if (child->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY))
    {
        return DeviceComposite::AddChild(child);
    }
    // Take the arrays out, append the child, and put the arrays back behind
    // it in their order.
    Core::DeviceList arrays;
    // Children [A1, P1, A2] with a new P2 become [P1, P2, A1, A2]: the arrays keep their own order
    // and move behind the new child.
    for (auto it = ChildrenBegin(); it != ChildrenEnd(); ++it)
    {
        if ((*it)->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY))
        {
            arrays.push_back(*it);
        }
    }
    for (const Common::shared_ptr<Core::Device>& array : arrays)
    {
        DeviceComposite::RemoveChild(array);
    }
    DeviceComposite::AddChild(child);
    for (const Common::shared_ptr<Core::Device>& array : arrays)
    {
        DeviceComposite::AddChild(array);
    }
    // The non-array path reports true whatever DeviceComposite::AddChild returned.
    return true;
}

Core::OperationReturn ArrayController::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorArrayController>(*this, visitor);
}

} // namespace Schema
