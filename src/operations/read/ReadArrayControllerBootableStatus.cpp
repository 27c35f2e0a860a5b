/*
 * Publishes whether an array controller is the boot controller by looking up its slot number and
 * subsystem id in the platform's IPLTable singleton. It sends no controller command and always
 * returns a plain OperationReturn; its filter decides which devices reach visit.
 */
#include "operations/read/ReadArrayControllerBootableStatus.h"

#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/read/ReadArrayControllerBootableStatusFilter.h"
#include "schema/ArrayController.h"
#include "sysmod/IPLTable.h"

namespace Operations
{

ReadArrayControllerBootableStatus::ReadArrayControllerBootableStatus() : Core::DeviceOperation(RunInPasses) {}

std::string ReadArrayControllerBootableStatus::name() const
{
    return OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS;
}

Core::DeviceOperation::EnAction ReadArrayControllerBootableStatus::action() const
{
    return ACTION_READ;
}

Common::shared_ptr<Core::Filter> ReadArrayControllerBootableStatus::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadArrayControllerBootableStatusFilter());
}

Core::OperationReturn ReadArrayControllerBootableStatus::visit(Schema::ArrayController& controller)
{
    std::string slot = controller.getAttributeString(ATTR_NAME_SLOT);
    // The subsystem id keeps its 32-bit pattern, whatever its sign as text.
    const auto subsystemId = static_cast<std::uint32_t>(
        Common::stringToInt(controller.getAttributeString(ATTR_NAME_SUBSYSTEM_ID)));
    // Controllers of this family report their slot with a letter after the
    // number.
    if (controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL) &&
        slot.size() > 1)
    {
        // Drops the trailing letter, so a slot of "3A" becomes "3". A one-character slot is kept
        // whole so it is never emptied.
        slot.pop_back();
    }
    // The filter has already required a known slot and a subsystem id, so both strings here come
    // from attributes that exist.
    const bool boot = Core::SysMod::IPLTable::instance().contains(Common::stringToUInt8(slot), subsystemId);
    controller.addAttribute(
        Core::Attribute(ATTR_NAME_IS_BOOT_CONTROLLER,
                        boot ? ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE : ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE));
    return Core::OperationReturn();
}

} // namespace Operations
