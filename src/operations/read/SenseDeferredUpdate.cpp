/*
 * Reads a physical drive's deferred-update status record into a client's registered output buffer.
 * The filter takes its verdict from deferredUpdateVerdict. capability advertises two open,
 * single-valued arguments: a text buffer handle and a numeric size. visit first requires both
 * arguments. It then checks that the size equals Mirel::StatusRecordSize and that the handle names
 * a registered buffer with at least that much room. Only then does it send the sense command and
 * write the first size bytes of the reply through OutputBufferRegistry.
 */
#include "operations/read/SenseDeferredUpdate.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "commands/Mirel.h"
#include "common/NumberConversion.h"
#include "common/OutputBufferRegistry.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/Filter.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/DeferredUpdateVerdict.h"
#include "operations/write/FlashImageSource.h"
#include "schema/PhysicalDrive.h"

namespace Operations
{

namespace
{

// No drive-type rule here: the record of a drive in HBA mode may be read.
class SenseDeferredUpdateFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return deferredUpdateVerdict(device, false);
    }
};

// Each argument class gets a single cardinality, an absolute action and an open instance range.
// Its one instance holds an empty-string value.
Common::shared_ptr<Core::Capability> argumentClass(const char* name, const char* type)
{
    const Common::shared_ptr<Core::Capability> argument(
        new Core::CapabilityClass(name, type, ATTR_VALUE_CARDINALITY_SINGLE, ATTR_VALUE_ACTION_ABSOLUTE,
                                  ATTR_VALUE_INSTANCE_RANGE_OPEN));
    argument->addCapability(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Core::AttributeValue(std::string()), false, false)));
    return argument;
}

} // namespace

SenseDeferredUpdate::SenseDeferredUpdate() : Core::DeviceOperation(RunInPasses) {}

std::string SenseDeferredUpdate::name() const
{
    return OPERATION_SENSE_DEFERRED_UPDATE_STATUS;
}

Core::DeviceOperation::EnAction SenseDeferredUpdate::action() const
{
    return ACTION_READ;
}

Common::shared_ptr<Core::Filter> SenseDeferredUpdate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SenseDeferredUpdateFilter());
}

Common::shared_ptr<Core::Capability> SenseDeferredUpdate::capability(Common::shared_ptr<Core::Device>)
{
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    // The buffer handle is text (the handle of a registered output buffer).
    root->addCapability(argumentClass(ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING));
    root->addCapability(argumentClass(ATTR_NAME_BUFFER_SIZE, ATTR_VALUE_INSTANCE_TYPE_NUMERIC));
    return root;
}

Core::OperationReturn SenseDeferredUpdate::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result;
    if (!requireArguments(*this, {ATTR_NAME_BUFFER_ADDRESS, ATTR_NAME_BUFFER_SIZE}, result))
    {
        return result;
    }
    std::uint16_t number = 0;
    Common::stringToShort(number, drive.getAttributeString(ATTR_NAME_DEVICE_NUMBER));
    const auto size =
        static_cast<std::uint32_t>(Common::stringToInt(getArgumentString(ATTR_NAME_BUFFER_SIZE)));
    // The size must match the record size exactly. A larger size argument is rejected too, even
    // though the registered buffer itself may be larger than the record.
    if (size != Mirel::StatusRecordSize)
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_SIZE, result);
        return result;
    }
    const std::string handle = getArgumentString(ATTR_NAME_BUFFER_ADDRESS);
    const std::optional<std::size_t> room = Common::OutputBufferRegistry::size(handle);
    // An unknown handle gives no size, and is rejected just like a registered buffer smaller than
    // the record.
    if (!room || *room < size)
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_ADDRESS, result);
        return result;
    }
    SensePhysicalDriveCommand<SenseDeferredUpdateStatusTrait, 0> sense(number);
    // executeAndReport writes the command outcome into result; the reply is used only when that
    // outcome is success.
    executeAndReport(sense, static_cast<BMICForwardDevice&>(drive), result);
    if (result.isSuccess())
    {
        const std::span<const std::uint8_t> reply = sense.reply().bytes();
        // A reply shorter than the record cannot be the record.
        if (reply.size() < size || !Common::OutputBufferRegistry::write(handle, reply.first(size)))
        {
            result = Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        }
    }
    return result;
}

} // namespace Operations
