/*
 * Offers and runs the flash of a drive carrier's microcontroller through the drive's array
 * controller. The filter resolves the controller with driveArrayController and applies the
 * online-activation status rule to it. It then requires, in that order, that the controller
 * programs modules and that the drive's carrier authentication status is OK, so the first failing
 * test names the reason. The visit splits the drive's 16-bit device number into the module index's
 * byte and a separate high byte before calling ModuleImageFlash::flash with the carrier trait.
 */
#include "operations/write/WriteFlashDriveOstrelCarrier.h"

#include "commands/ControllerCommandTraits.h"
#include "common/NumberConversion.h"
#include "core/Filter.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/DriveArrayController.h"
#include "operations/write/ModuleImageFlash.h"
#include "schema/ArrayController.h"
#include "schema/FilterOFAStatus.h"
#include "schema/PhysicalDrive.h"

namespace Operations
{

namespace
{

class WriteFlashDriveOstrelCarrierFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn verdict;
        // Unlike the backplane filter, the status rule below is applied to this controller, not to
        // the drive being flashed.
        const Common::shared_ptr<Core::Device> controller = driveArrayController(device);
        if (!controller)
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
            return verdict;
        }
        // No controller-status rule: an authenticated carrier is flashed
        // whatever the controller's status and encryption lock.
        verdict = Schema::FilterOFAStatus(1).apply(controller);
        // A status refusal is returned as is, so its reason is never replaced by the support or
        // authentication tests.
        if (!verdict.isAllowed())
        {
            return verdict;
        }
        // Module support is tested first, so a controller that cannot program modules reports
        // not-supported even when the carrier is also unauthenticated.
        if (!ModuleImageFlash::programsModules(*controller))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
            verdict.setComment("The operation is only supported for FW families ROSSEK and QUIVEL");
        }
        else if (!device->attributeEquals(ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                                          ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK);
            verdict.setComment(
                "The carrier authentication status is not OK - pPhysicalDriveStatus->bDriveAuthenticati");
        }
        return verdict;
    }
};

} // namespace

WriteFlashDriveOstrelCarrier::WriteFlashDriveOstrelCarrier() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashDriveOstrelCarrier::name() const
{
    return OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER;
}

Core::DeviceOperation::EnAction WriteFlashDriveOstrelCarrier::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashDriveOstrelCarrier::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashDriveOstrelCarrierFilter());
}

Common::shared_ptr<Core::Capability>
WriteFlashDriveOstrelCarrier::capability(Common::shared_ptr<Core::Device>)
{
    return ModuleImageFlash::fileCapability(*this);
}

Core::OperationReturn WriteFlashDriveOstrelCarrier::visit(Schema::PhysicalDrive& drive)
{
    const Common::shared_ptr<Core::Device> found = driveArrayController(drive.GetSharedPtr());
    // The cast yields null when the lookup is empty or not an ArrayController, and the run then
    // fails without sending a command.
    auto* controller = dynamic_cast<Schema::ArrayController*>(found.get());
    if (controller == nullptr)
    {
        return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
    }
    // Example: a device number of 258 (0x0102) puts 0x02 into the carrier module index and passes
    // 0x01 as the last argument.
    const std::uint16_t number = Common::stringToShort(drive.getAttributeString(ATTR_NAME_DEVICE_NUMBER));
    return ModuleImageFlash::flash<FlashDriveOstrelCarrierTrait>(
        *this, *controller,
        ModuleImageFlash::index(ModuleImageFlash::Module::DriveCarrier,
                                static_cast<std::uint8_t>(number & 0xFF)),
        static_cast<std::uint8_t>(number >> 8));
}

} // namespace Operations
