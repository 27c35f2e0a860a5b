/*
 * Publishes and runs WRITE BUFFER firmware downloads to a tape drive. The capability tree offers a
 * buffer id, then one choice per mode. Each choice carries the shared image handle class, a size
 * class whose ceiling depends on the mode and, for the piecewise modes, a transfer size. visit
 * reads the mode and buffer id and loads the image. It then lets DriveFirmwareDownload plan the
 * mode, size the pieces and send them, logging each completion. Last it logs the outcome and tags
 * the result with the drive's unique id.
 */
#include "operations/write/WriteFlashTapeDrive.h"

#include "common/Log.h"
#include "common/NumberConversion.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/Filter.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/DriveFirmwareDownload.h"
#include "operations/write/DriverTransferLimit.h"
#include "operations/write/FlashFilterChain.h"
#include "operations/write/FlashImageSource.h"
#include "operations/write/WriteFlashPhysicalDrive.h"
#include "schema/TapeDrive.h"

#include <limits>

namespace Operations
{

namespace
{

using Common::Log;
namespace Download = DriveFirmwareDownload;

// Limit handed to FlashImageSource::fromBuffer; 0xFFFFFF is 16,777,215, the largest 24-bit value.
constexpr std::uint32_t LargestImage = 0xFFFFFF;

// Availability rests wholly on controllerFlashVerdict with its flag set; the drive's own model and
// firmware are not looked at here.
class WriteFlashTapeDriveFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return controllerFlashVerdict(device, true);
    }
};

Common::shared_ptr<Core::Capability> argumentClass(const char* name, const char* type, const char* range)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        name, type, ATTR_VALUE_CARDINALITY_SINGLE, ATTR_VALUE_ACTION_ABSOLUTE, range));
}

// isDefault fills both CapabilityInstance flags, so a default value is marked in both places and
// every other instance in neither.
Common::shared_ptr<Core::Capability> instance(const Core::AttributeValue& value, bool isDefault = false)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isDefault));
}

// Handed to runScsi as the per-command callback. The low-level status prints in decimal, the
// command status in hex, and the SCSI status, sense key, ASC and ASCQ as two hex digits each.
void logCompletion(const Download::Completion& c)
{
    Log::printf(
        Log::FlashProgress,
        "\nLowLevelStatus...%d\nCommandStatus....0x%X\nScsiStatus.......0x%02X\nSenseKey.........0x%02X\n"
        "ASC..............0x%02X\nASCQ.............0x%02X\n",
        static_cast<int>(c.lowLevelStatus), static_cast<unsigned>(c.commandStatus),
        static_cast<unsigned>(c.scsiStatus), static_cast<unsigned>(c.senseKey), static_cast<unsigned>(c.asc),
        static_cast<unsigned>(c.ascq));
}

} // namespace

WriteFlashTapeDrive::WriteFlashTapeDrive() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashTapeDrive::name() const
{
    return OPERATION_WRITE_FLASH_TAPE_DRIVE;
}

Core::DeviceOperation::EnAction WriteFlashTapeDrive::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashTapeDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashTapeDriveFilter());
}

// Wraps the physical drive's helper with ShownTransferSize as the offered default; visit does not
// fall back to this value when the argument is absent.
Common::shared_ptr<Core::Capability>
WriteFlashTapeDrive::transferSizeCapability(const Common::shared_ptr<Core::Device>& tape)
{
    return WriteFlashPhysicalDrive::transferSizeCapability(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, tape,
                                                           ShownTransferSize);
}

Common::shared_ptr<Core::Capability> WriteFlashTapeDrive::capability(Common::shared_ptr<Core::Device> tape)
{
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    const Common::shared_ptr<Core::Capability> bufferId = argumentClass(
        ATTR_NAME_SCSI_WRITE_BUFFER_ID, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    // 255 is the ceiling because visit parses the id with stringToUInt8.
    bufferId->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, "255"));
    bufferId->addCapability(instance(Core::AttributeValue(std::uint8_t{0}), true));
    root->addCapability(bufferId);

    // The image handle is text (the handle of a registered image); one class
    // below every mode.
    const Common::shared_ptr<Core::Capability> address = argumentClass(
        ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    address->addCapability(instance(Core::AttributeValue(std::string())));
    // Modes 4 and 5 send the whole image in one command, so their size ceiling is the driver's
    // transfer limit. Piecewise modes may go up to 4294967295, the uint32_t maximum.
    const std::string driverLimit = Common::intToString(static_cast<int>(driverTransferLimit(tape)));
    const std::string anySize = Common::uintToString(std::numeric_limits<std::uint32_t>::max());

    const Common::shared_ptr<Core::Capability> mode = argumentClass(
        ATTR_NAME_SCSI_WRITE_BUFFER_MODE, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    for (const std::uint8_t value : {std::uint8_t{4}, std::uint8_t{5}, std::uint8_t{6}, std::uint8_t{7},
                                     std::uint8_t{14}, std::uint8_t{239}})
    {
        // Modes 4 and 5 get no transfer size class, since they are sent whole.
        const bool whole = value == 4 || value == 5;
        const Common::shared_ptr<Core::Capability> choice = instance(Core::AttributeValue(value));
        if (!whole)
        {
            choice->addCapability(transferSizeCapability(tape));
        }
        // The same address class object hangs under every mode, while the size class is built anew
        // per mode because its ceiling differs.
        choice->addCapability(address);
        const Common::shared_ptr<Core::Capability> size = argumentClass(
            ATTR_NAME_BUFFER_SIZE, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_INSTANCE_RANGE_OPEN);
        size->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, whole ? driverLimit : anySize));
        size->addCapability(instance(Core::AttributeValue(std::string())));
        choice->addCapability(size);
        mode->addCapability(choice);
    }
    root->addCapability(mode);
    return root;
}

Core::OperationReturn WriteFlashTapeDrive::visit(Schema::TapeDrive& tape)
{
    Core::OperationReturn result;
    // Without the argument, mode 7 is used; both values are parsed as 8-bit numbers.
    const std::uint8_t mode = hasArgument(ATTR_NAME_SCSI_WRITE_BUFFER_MODE)
                                  ? Common::stringToUInt8(getArgumentString(ATTR_NAME_SCSI_WRITE_BUFFER_MODE))
                                  : std::uint8_t{7};
    const std::uint8_t bufferId =
        hasArgument(ATTR_NAME_SCSI_WRITE_BUFFER_ID)
            ? Common::stringToUInt8(getArgumentString(ATTR_NAME_SCSI_WRITE_BUFFER_ID))
            : std::uint8_t{0};
    // An empty image is refused here, before the first piece and before
    // "Flash started": no piece at all would be a flash of nothing reported
    // as a success.
    const std::optional<FlashImageSource> image = FlashImageSource::fromBuffer(*this, result, LargestImage);
    if (!image)
    {
        return result;
    }
    const std::span<const std::uint8_t> bytes = image->bytes();
    Log::printf(Log::FlashProgress, "Flash started SCSI WRITE BUFFER - mode:0x%02X id:0x%02X",
                static_cast<unsigned>(mode), static_cast<unsigned>(bufferId));
    // An unknown mode gives no plan and ARGUMENT_INVALID; the failure is still logged and the
    // unique id still attached below.
    const std::optional<Download::Plan> plan = Download::scsiPlan(mode, {4, 5}, {6, 7, 14});
    if (!plan)
    {
        result = Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }
    else if (const std::optional<std::uint32_t> transfer = Download::transferSize(
                 *this, ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, *plan, bytes.size(), false, result))
    {
        // When transferSize yields no value, nothing is sent.
        Download::runScsi(static_cast<Interface::SysMod::ConcreteSCSIDevice&>(tape), *plan, bytes, *transfer,
                          bufferId, logCompletion, result);
    }
    Log::printf(Log::FlashProgress, result.isSuccess() ? "Flash succeeded" : "Flash failed");
    const std::string uniqueId = tape.getAttributeString(ATTR_NAME_UNIQUE_ID);
    // An empty unique id is not attached.
    if (!uniqueId.empty())
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_UNIQUE_ID, uniqueId));
    }
    return result;
}

} // namespace Operations
