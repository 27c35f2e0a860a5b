/*
 * Flashes firmware into an array controller, or runs one of its online firmware activation
 * commands. A filter offers the operation only on array controllers whose firmware is not
 * encryption-locked. capability builds the tree of arguments a client may pass, shaped by whether
 * an activation is running and what the controller reports it supports. visit reads ATTR_NAME_CMD,
 * refuses everything but abort while an activation runs, and dispatches. The simple flash loads
 * the image, and collectAndFlash pauses background activity, frees the collection buffer, sends
 * the image piece by piece and then issues the flash command.
 */
#include "operations/write/WriteFlashArrayControllerFirmware.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/Filter.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/BackgroundActivityPause.h"
#include "operations/write/FlashImageSource.h"
#include "schema/ArrayController.h"
#include "schema/OnlineFirmwareActivation.h"

#include <algorithm>

namespace Operations
{

namespace
{

// The type test comes first, so a device that is not an array controller is always reported as not
// applicable, even if it carries the encryption lock attribute.
class WriteFlashArrayControllerFirmwareFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn verdict;
        if (!device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
        }
        else if (device->attributeEquals(ATTR_NAME_ENCRYPTION_FW_LOCKED,
                                         ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED);
        }
        return verdict;
    }
};

// Every class built here takes one value (single cardinality) that replaces the current one
// (absolute action).
Common::shared_ptr<Core::Capability> makeClass(const char* attributeName, const char* instanceType,
                                               const char* range)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        attributeName, instanceType, ATTR_VALUE_CARDINALITY_SINGLE, ATTR_VALUE_ACTION_ABSOLUTE, range));
}

Common::shared_ptr<Core::Capability> makeInstance(const Core::AttributeValue& value, bool isDefault,
                                                  bool isCurrent)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isCurrent));
}

bool activationRunning(Schema::ArrayController& controller)
{
    return Schema::isOfaRunning(controller.GetSharedPtr());
}

} // namespace

WriteFlashArrayControllerFirmware::WriteFlashArrayControllerFirmware() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashArrayControllerFirmware::name() const
{
    return OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE;
}

Core::DeviceOperation::EnAction WriteFlashArrayControllerFirmware::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashArrayControllerFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashArrayControllerFirmwareFilter());
}

// Interleaves bytes as number-low, count-low, number-high, count-high from the least significant
// byte up. For example, piece 1 of 300 (0x012C) gives 0x01 | 0x2C<<8 | 0x00<<16 | 0x01<<24 =
// 0x01002C01.
std::uint32_t WriteFlashArrayControllerFirmware::pieceIndex(std::uint16_t number, std::uint16_t count)
{
    return static_cast<std::uint32_t>(number & 0xFF) | static_cast<std::uint32_t>(count & 0xFF) << 8 |
           static_cast<std::uint32_t>(number >> 8) << 16 | static_cast<std::uint32_t>(count >> 8) << 24;
}

Common::shared_ptr<Core::Capability>
WriteFlashArrayControllerFirmware::capability(Common::shared_ptr<Core::Device> device)
{
    const bool running = Schema::isOfaRunning(device);
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());

    // The image handle is text (the handle of a registered image).
    const Common::shared_ptr<Core::Capability> address =
        makeClass(ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    // The empty handle instance carries the size class beneath it, so a buffer address is offered
    // together with its size.
    const Common::shared_ptr<Core::Capability> addressInstance = makeInstance(std::string(), false, false);
    const Common::shared_ptr<Core::Capability> size =
        makeClass(ATTR_NAME_BUFFER_SIZE, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    // The size may not exceed MaximumImageSize, which is 65534 × 16384 bytes, so the piece count
    // never leaves 16 bits.
    size->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, Common::uintToString(MaximumImageSize)));
    publishCapability(*size, makeInstance(std::string("0"), false, false));
    publishCapability(*addressInstance, size);
    publishCapability(*address, addressInstance);
    const Common::shared_ptr<Core::Capability> file = makeClass(
        ATTR_NAME_FIRMWARE_FILE_NAME, ATTR_VALUE_INSTANCE_TYPE_FILE, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    publishCapability(*file, makeInstance(std::string(), true, false));
    // While an activation runs, the image arguments are not offered at the top level. The same
    // address and file nodes are also hung under the simple-flash command below.
    if (!running)
    {
        publishCapability(*root, address);
        publishCapability(*root, file);
    }

    // VAMO is offered only on the KTA_ORBEL firmware family when the controller also reports
    // support. Disable is both the default and the current value.
    if (device->attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL) &&
        device->isAttributeTrue(ATTR_NAME_IS_VAMO_SUPPORTED))
    {
        const Common::shared_ptr<Core::Capability> vamo =
            makeClass(ATTR_NAME_VAMO, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_INSTANCE_RANGE_CLOSED);
        publishCapability(*vamo, makeInstance(ATTR_VALUE_VAMO_ENABLE, false, false));
        publishCapability(*vamo, makeInstance(ATTR_VALUE_VAMO_DISABLE, true, true));
        publishCapability(*root, vamo);
    }

    const Common::shared_ptr<Core::Capability> command =
        makeClass(ATTR_NAME_CMD, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    // Activation commands need the controller to report the feature as both supported and enabled.
    const bool activation = device->isAttributeTrue(ATTR_NAME_CONTROLLER_OFA_SUPPORTED) &&
                            device->isAttributeTrue(ATTR_NAME_CONTROLLER_OFA_ENABLED);
    // A running activation leaves abort as the only command offered. Otherwise simple flash is the
    // default, and validate and initiate are added when activation is available.
    if (activation && running)
    {
        publishCapability(*command, makeInstance(ATTR_VALUE_CMD_OFA_ABORT, false, false));
    }
    else
    {
        const Common::shared_ptr<Core::Capability> simple =
            makeInstance(ATTR_VALUE_CMD_SIMPLE_FLASH, true, false);
        publishCapability(*simple, file);
        publishCapability(*simple, address);
        publishCapability(*command, simple);
        if (activation)
        {
            publishCapability(*command, makeInstance(ATTR_VALUE_CMD_OFA_VALIDATE, false, false));
            const Common::shared_ptr<Core::Capability> initiate =
                makeInstance(ATTR_VALUE_CMD_OFA_INITIATE, false, false);
            // The initiate delay is a block value from 0 to MaximumInitiateDelay (65535),
            // defaulting to 0.
            const Common::shared_ptr<Core::Capability> delay = makeClass(
                ATTR_NAME_OFA_INITIATE_DELAY, ATTR_VALUE_INSTANCE_TYPE_BLOCK, ATTR_VALUE_INSTANCE_RANGE_OPEN);
            delay->setAttribute(Core::Attribute(
                ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue(static_cast<int>(MaximumInitiateDelay))));
            delay->setAttribute(Core::Attribute(ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue(0)));
            publishCapability(*delay, makeInstance(Core::AttributeValue(0), true, false));
            publishCapability(*initiate, delay);
            publishCapability(*command, initiate);
        }
    }
    publishCapability(*root, command);
    return root;
}

Core::OperationReturn WriteFlashArrayControllerFirmware::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    const std::string command = getArgumentString(ATTR_NAME_CMD);
    // This check runs before the command is parsed, so even an invalid command name gets the
    // OFA_RUNNING failure while an activation runs.
    if (activationRunning(controller) && command != ATTR_VALUE_CMD_OFA_ABORT)
    {
        result = Core::OperationReturn(ATTR_VALUE_STATUS_FAILED);
        result.addAttribute(Core::Attribute(ATTR_NAME_OPERATION_FAILURE_REASON,
                                            ATTR_VALUE_OPERATION_FAILURE_REASON_OFA_RUNNING));
        return result;
    }
    // A missing command means a plain flash, which keeps clients that pass only image arguments
    // working.
    if (command.empty() || command == ATTR_VALUE_CMD_SIMPLE_FLASH)
    {
        simpleFlash(controller, result);
    }
    else if (command == ATTR_VALUE_CMD_OFA_VALIDATE)
    {
        ofaValidate(controller, result);
    }
    else if (command == ATTR_VALUE_CMD_OFA_INITIATE)
    {
        ofaInitiate(controller, result);
    }
    else if (command == ATTR_VALUE_CMD_OFA_ABORT)
    {
        ofaAbort(controller, result);
    }
    else
    {
        // Any unrecognised command text leaves the controller untouched and reports the argument
        // as invalid.
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_CMD, result);
    }
    return result;
}

void WriteFlashArrayControllerFirmware::simpleFlash(Schema::ArrayController& controller,
                                                    Core::OperationReturn& result) const
{
    // The form is settled here so that collectAndFlash can choose logging, the timeout and the
    // final buffer free from it.
    const ImageForm form = hasImageArguments(*this) ? ImageForm::Buffer : ImageForm::File;
    const std::optional<FlashImageSource> image =
        FlashImageSource::fromBufferOrFile(*this, result, MaximumImageSize);
    // When no image comes back, no command at all is sent to the controller.
    if (image)
    {
        collectAndFlash(controller, image->bytes(), form, result);
    }
}

void WriteFlashArrayControllerFirmware::collectAndFlash(Schema::ArrayController& controller,
                                                        std::span<const std::uint8_t> image, ImageForm form,
                                                        Core::OperationReturn& result) const
{
    // The count is rounded up: a 40000-byte image gives (40000 + 16383) / 16384 = 3 pieces of
    // 16384, 16384 and 7232 bytes. An empty image gives 0 pieces, so no Collect Buffer is sent.
    const auto count = static_cast<std::uint16_t>((image.size() + PieceSize - 1) / PieceSize);
    // The pause object lives until the function returns, so it covers every command below.
    const BackgroundActivityPause paused(controller);
    // The buffer is freed first, so that pieces left over from an earlier download are not flashed
    // along with this image. The outcome of this command is not checked.
    NoTransferControllerCommand<FreeCollectedBufferTrait> freeBefore;
    freeBefore.execute(controller);

    // Pieces are numbered from 1. The loop stops at the first piece whose Collect Buffer fails,
    // because executeAndReport leaves result unsuccessful.
    for (std::uint16_t number = 1; number <= count && result.isSuccess(); ++number)
    {
        const std::size_t offset = static_cast<std::size_t>(number - 1) * PieceSize;
        const std::span<const std::uint8_t> piece =
            image.subspan(offset, std::min<std::size_t>(PieceSize, image.size() - offset));
        // Each piece is copied into its own payload, and its index word tells the controller both
        // the piece's position and the total count.
        SetControllerCommand<CollectBufferTrait> collect(
            Common::copy_ptr<COLLECT_BUFFER_PAYLOAD>::block(piece), pieceIndex(number, count));
        executeAndReport(collect, controller, result);
        // Per-piece progress is logged only for the buffer form.
        if (form == ImageForm::Buffer)
        {
            Common::Log::printf(Common::Log::FlashProgress, "Firmware segment (%u B) %u/%u %s",
                                static_cast<unsigned>(piece.size()), static_cast<unsigned>(number),
                                static_cast<unsigned>(count),
                                result.isSuccess() ? "transferred" : "failed to transfer");
        }
    }

    const bool vamo = argumentEquals(ATTR_NAME_VAMO, ATTR_VALUE_VAMO_ENABLE);
    // The flash command's index word is 2 when VAMO is enabled and 0 otherwise.
    NoTransferControllerCommand<FlashControllerFirmwareTrait> flash(vamo ? 2 : 0);
    // Only the buffer form without VAMO gets the fixed 60-second timeout. The other combinations
    // keep the command's own default.
    if (form == ImageForm::Buffer && !vamo)
    {
        flash.setTimeout(FlashTimeoutSeconds);
    }
    executeAndReport(flash, controller, result);

    // Only the file form frees the collected buffer again after the flash.
    if (form == ImageForm::File)
    {
        NoTransferControllerCommand<FreeCollectedBufferTrait> freeAfter;
        freeAfter.execute(controller);
    }
}

} // namespace Operations
