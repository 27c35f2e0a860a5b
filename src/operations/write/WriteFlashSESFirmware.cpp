/*
 * Runs SCSI WRITE BUFFER downloads to one SEP and describes their arguments. visit checks the mode
 * and image arguments, reads the registered image and sends FlashSESFirmware commands through
 * send. A step is either a plain download, an activation alone, or, for the defer-then-activate
 * mode, a deferred download followed by an activation. After a successful run outside a host bus
 * adapter, it polls a SEPIdentity taken before sending until the SEP answers again. capability
 * lists the modes in CapabilityModes order, each with the transfer-size and buffer arguments it
 * takes, bounded by the driver's transfer limit.
 */
#include "operations/write/WriteFlashSESFirmware.h"

#include "commands/ExecuteAndReport.h"
#include "commands/FlashSESFirmware.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "common/Sleep.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/DriverTransferLimit.h"
#include "operations/write/FlashImageArguments.h"
#include "operations/write/SEPIdentity.h"
#include "operations/write/WriteFlashSESFirmwareFilter.h"
#include "schema/SEP.h"

#include <optional>
#include <span>

namespace Operations
{

namespace
{

using Common::Log;

// The modes in the order the capability lists them.
constexpr std::uint8_t CapabilityModes[] = {1, 5, 7, 14, WriteFlashSESFirmware::ModeDeferThenActivate, 15};

// Linear scan of CapabilityModes; visit refuses an unknown mode only after logging it, and never
// sends it.
bool isKnownMode(std::uint8_t mode)
{
    for (std::uint8_t known : CapabilityModes)
    {
        if (mode == known)
        {
            return true;
        }
    }
    return false;
}

Common::shared_ptr<Core::Capability> numericClass(const char* attributeName)
{
    // Numeric classes here are single, absolute and open-ended; a maximum is added afterwards
    // through setMaximum.
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        attributeName, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
}

Common::shared_ptr<Core::Capability> instance(const std::string& value, bool isDefault, bool isCurrent)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isCurrent));
}

void setMaximum(Core::Capability& capabilityClass, std::uint32_t maximum)
{
    // The maximum is stored as decimal text.
    capabilityClass.setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, Common::uintToString(maximum)));
}

// Sends one download or activation into the result; answers the command's
// INFORMATION field of a refused piece.
std::uint32_t send(Schema::SEP& sep, std::uint32_t mode, std::span<const std::uint8_t> image,
                   std::uint32_t transferSize, std::uint8_t bufferId, Core::OperationReturn& result)
{
    // The command is built per call, so the INFORMATION value read back belongs to this send only;
    // executeAndReport writes its status into result first.
    FlashSESFirmware command(mode, image, transferSize, bufferId);
    executeAndReport(command, sep, result);
    return command.failedInformation();
}

} // namespace

WriteFlashSESFirmware::WriteFlashSESFirmware() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashSESFirmware::name() const
{
    return OPERATION_WRITE_FLASH_SES_FIRMWARE;
}

Core::DeviceOperation::EnAction WriteFlashSESFirmware::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashSESFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashSESFirmwareFilter());
}

Core::OperationReturn WriteFlashSESFirmware::visit(Schema::SEP& sep)
{
    Core::OperationReturn result;
    if (!hasArgument(ATTR_NAME_SCSI_WRITE_BUFFER_MODE))
    {
        // A missing mode is reported here, but the return comes only after the SEP's identity is
        // taken below.
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_SCSI_WRITE_BUFFER_MODE,
                                    result);
    }
    const std::uint8_t mode = Common::stringToUInt8(getArgumentString(ATTR_NAME_SCSI_WRITE_BUFFER_MODE));
    // An activation sends no image, so it needs no buffer address or size.
    const bool activationOnly = mode == FlashSESFirmware::ModeActivate;
    if (!activationOnly)
    {
        for (const char* argument : {ATTR_NAME_BUFFER_ADDRESS, ATTR_NAME_BUFFER_SIZE})
        {
            if (!hasArgument(argument))
            {
                Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, argument, result);
            }
        }
    }

    const Common::shared_ptr<Core::Device> self = sep.GetSharedPtr();
    const Common::shared_ptr<Core::Device> parent = Core::findParentController(self);
    // Below a host bus adapter the run ends without waiting for the SEP to come back.
    const bool belowAdapter = parent && parent->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA);
    // Who the SEP is, taken before anything is sent (whatever the arguments),
    // to find it again after it restarts.
    const SEPIdentity identity(self);
    if (!result.isSuccess())
    {
        return result;
    }

    std::optional<FlashImage> image;
    if (!activationOnly)
    {
        image = readImageArguments(*this, result);
        if (!image)
        {
            return result;
        }
    }
    // Example: with no transfer-size argument, DefaultTransferSize is kept. "0" with a known
    // download mode is refused; with the activation mode it is ignored, since no piece is sent.
    std::uint32_t transferSize = DefaultTransferSize;
    if (hasArgument(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE))
    {
        const int size = Common::stringToInt(getArgumentString(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE));
        // Pieces need at least one byte to advance the download; an
        // activation sends none.
        if (size <= 0 && isKnownMode(mode) && !activationOnly)
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                        ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, result);
            return result;
        }
        transferSize = static_cast<std::uint32_t>(size);
    }
    const std::uint8_t bufferId = Common::stringToUInt8(getArgumentString(ATTR_NAME_SCSI_WRITE_BUFFER_ID));

    Log::printf(Log::FlashProgress, "Flash started SCSI WRITE BUFFER - mode:0x%02X,ts:%d", mode,
                static_cast<int>(transferSize));
    // An activation has no image, so it gets an empty span.
    const std::span<const std::uint8_t> bytes = image ? image->bytes : std::span<const std::uint8_t>();
    if (!isKnownMode(mode))
    {
        // Refused before anything is sent, but logged and named as a failed
        // flash of this SEP.
        result = Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }
    else if (activationOnly)
    {
        send(sep, FlashSESFirmware::ModeActivate, {}, 0, 0, result);
    }
    else if (mode == ModeDeferThenActivate)
    {
        // The deferred download goes first; its INFORMATION value is kept for the flash-error
        // case.
        const std::uint32_t information =
            send(sep, FlashSESFirmware::ModeOffsetsSaveDefer, bytes, transferSize, bufferId, result);
        if (result.getAttributeString(ATTR_NAME_STATUS) == ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)
        {
            // A device flash error records the refused piece's INFORMATION value as the additional
            // status, in decimal text.
            result.setAttribute(
                Core::Attribute(ATTR_NAME_ADDITIONAL_STATUS, Common::uintToString(information)));
            Log::printf(Log::FlashProgress, "%s", ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
        }
        // The activation is sent only after a successful download, so a failed download is never
        // followed by one.
        if (result.isSuccess())
        {
            send(sep, FlashSESFirmware::ModeActivate, {}, 0, 0, result);
        }
    }
    else
    {
        // Every other known mode goes out as a single send with the mode as given.
        send(sep, mode, bytes, transferSize, bufferId, result);
    }

    if (result.isSuccess() && !belowAdapter)
    {
        Log::printf(Log::FlashProgress, "Waiting for device (max %d seconds)", WaitSeconds);
        // remaining counts seconds and drops by WaitStepMs/1000 per sleep, so the wait is bounded
        // by the number of polls rather than by the clock.
        int remaining = WaitSeconds;
        while (!identity.isBackOnline())
        {
            if (remaining <= 0)
            {
                Log::printf(Log::FlashProgress, "WARNING: Device did not answer ping after %d seconds!",
                            WaitSeconds);
                // A timeout only logs a warning; the result keeps the status the commands left.
                break;
            }
            Common::sleep(WaitStepMs);
            remaining -= static_cast<int>(WaitStepMs / 1000);
        }
    }
    Log::printf(Log::FlashProgress, "%s", result.isSuccess() ? "Flash succeeded" : "Flash failed");

    const std::string uniqueId = sep.getAttributeString(ATTR_NAME_UNIQUE_ID);
    // The unique id is attached to the result, failed or not, whenever the SEP has one.
    if (!uniqueId.empty())
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_UNIQUE_ID, uniqueId));
    }
    return result;
}

Common::shared_ptr<Core::Capability>
WriteFlashSESFirmware::capability(Common::shared_ptr<Core::Device> device)
{
    // The driver's limit caps the transfer size of the piece modes and the buffer size of
    // download-and-save.
    const std::uint32_t limit = driverTransferLimit(device);
    Common::shared_ptr<Core::Capability> root(new Core::Capability());

    Common::shared_ptr<Core::Capability> bufferId = numericClass(ATTR_NAME_SCSI_WRITE_BUFFER_ID);
    setMaximum(*bufferId, 255);
    // Buffer id ranges from 0 to 255, with 0 both default and current.
    publishCapability(*bufferId, instance("0", true, true));
    publishCapability(*root, bufferId);

    Common::shared_ptr<Core::Capability> modes(new Core::CapabilityClass(
        ATTR_NAME_SCSI_WRITE_BUFFER_MODE, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_CLOSED));
    // The image handle is text (the handle of a registered image).
    Common::shared_ptr<Core::Capability> address(new Core::CapabilityClass(
        ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    // One address class object is shared by every mode instance that takes an image.
    publishCapability(*address, instance("", false, false));
    for (std::uint8_t mode : CapabilityModes)
    {
        Common::shared_ptr<Core::Capability> modeInstance =
            instance(Common::uintToString(mode), false, false);
        // The activation mode gets no child classes, since it sends no image.
        if (mode != FlashSESFirmware::ModeActivate)
        {
            // Download-and-save gets no transfer-size class, and its buffer size is capped at
            // limit instead of 4294967295, the largest 32-bit value.
            if (mode != FlashSESFirmware::ModeDownloadAndSave)
            {
                Common::shared_ptr<Core::Capability> transferSize =
                    numericClass(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE);
                setMaximum(*transferSize, limit);
                // The piece modes default to DefaultTransferSize, capped at the driver's limit.
                publishCapability(*transferSize,
                                  instance(Common::uintToString(DefaultTransferSize), true, true));
                publishCapability(*modeInstance, transferSize);
            }
            publishCapability(*modeInstance, address);
            Common::shared_ptr<Core::Capability> size = numericClass(ATTR_NAME_BUFFER_SIZE);
            setMaximum(*size, mode == FlashSESFirmware::ModeDownloadAndSave ? limit : 4294967295u);
            publishCapability(*size, instance("", false, false));
            publishCapability(*modeInstance, size);
        }
        publishCapability(*modes, modeInstance);
    }
    publishCapability(*root, modes);
    return root;
}

} // namespace Operations
