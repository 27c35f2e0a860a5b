/*
 * Offers and runs the flash of a storage enclosure's backplane microcontroller. The filter first
 * requires an array controller at or above the enclosure, then applies the online-activation
 * status rule to the enclosure and finally requires the backplane-PIC-present attribute to be
 * true. The visit repeats the same controller lookup, reads the enclosure's box index and hands
 * both to ModuleImageFlash::flash with the backplane trait, so filter and visit agree on which
 * controller receives the command.
 */
#include "operations/write/WriteFlashBackplanePIC.h"

#include "commands/ControllerCommandTraits.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/Filter.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/ModuleImageFlash.h"
#include "schema/ArrayController.h"
#include "schema/FilterOFAStatus.h"
#include "schema/StorageEnclosure.h"

namespace Operations
{

namespace
{

// The array controller at or above the enclosure; null when there is none.
Schema::ArrayController* enclosureController(const Common::shared_ptr<Core::Device>& enclosure)
{
    // The dynamic_cast gives null both for an empty lookup result and for a parent that is not a
    // Schema::ArrayController.
    return dynamic_cast<Schema::ArrayController*>(Core::findParentArrayController(enclosure).get());
}

class WriteFlashBackplanePICFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn verdict;
        if (enclosureController(device) == nullptr)
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
            return verdict;
        }
        // No controller-status rule: a backplane is flashed whatever the
        // controller's status and encryption lock, as a drive carrier is.
        verdict = Schema::FilterOFAStatus(1).apply(device);
        // The PIC test runs only on an allowed verdict, so a status refusal keeps its own reason
        // instead of becoming not-applicable.
        if (verdict.isAllowed() &&
            !device->attributeEquals(ATTR_NAME_BACKPLANE_PIC_PRESENT, ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
            verdict.setComment("The operation is only supported for when the backplane has PIC present.");
        }
        return verdict;
    }
};

} // namespace

WriteFlashBackplanePIC::WriteFlashBackplanePIC() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashBackplanePIC::name() const
{
    return OPERATION_WRITE_FLASH_BACKPLANE_PIC;
}

Core::DeviceOperation::EnAction WriteFlashBackplanePIC::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashBackplanePIC::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashBackplanePICFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashBackplanePIC::capability(Common::shared_ptr<Core::Device>)
{
    return ModuleImageFlash::bufferCapability(*this);
}

Core::OperationReturn WriteFlashBackplanePIC::visit(Schema::StorageEnclosure& enclosure)
{
    Schema::ArrayController* controller = enclosureController(enclosure.GetSharedPtr());
    // Without a controller nothing is sent and the run returns a plain failure status.
    if (controller == nullptr)
    {
        return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
    }
    // box starts at 0 and is filled from the box index attribute; it selects the backplane module
    // index, while the last argument stays 0.
    std::uint8_t box = 0;
    Common::stringToChar(box, enclosure.getAttributeString(ATTR_NAME_BOX_INDEX));
    return ModuleImageFlash::flash<FlashDorvBackplaneTrait>(
        *this, *controller, ModuleImageFlash::index(ModuleImageFlash::Module::Backplane, box), 0);
}

} // namespace Operations
