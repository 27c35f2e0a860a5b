/*
 * Sends a drive's firmware image through its RAID controller so the drive takes it at its next
 * reboot. visit reads the image and the optional mode and transfer size. It checks, before and
 * after building the deferred-update image, that the segment count fits one byte. sendMirelImage
 * then writes the segments in order, and queueDeferredUpdate queues the update only after every
 * segment was accepted. The filter decides which drives offer the operation, and capability
 * publishes the arguments and their ranges for each write mode.
 */
#include "operations/write/PhysicalDriveWriteDeferredUpdate.h"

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
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/write/DeferredUpdateVerdict.h"
#include "operations/write/FlashImageSource.h"
#include "schema/PhysicalDrive.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Operations
{

namespace
{

using Common::Log;

// Every category but payload dumps.
constexpr int DumpMask = 0x1FFF;
// The dump goes to the log in pieces that fit a log line.
constexpr std::size_t DumpPiece = 2046;

// Two checks in sequence: the general deferred-update verdict first, then the drive-type verdict.
// The first refusal is returned as it stands, so the drive-type check never runs for a device
// already refused.
class SenseDeferredUpdateFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn verdict = deferredUpdateVerdict(device, true);
        if (!verdict.isAllowed())
        {
            return verdict;
        }
        return deferredUpdateDriveTypeVerdict(device);
    }
};

// A numeric argument class that takes a single absolute value with an open range; callers add the
// maximum and the instances.
Common::shared_ptr<Core::Capability> numericClass(const char* name)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityClass(name, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_CARDINALITY_SINGLE,
                                  ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
}

// The same flag is passed for both boolean parameters of the instance.
Common::shared_ptr<Core::Capability> instance(const Core::AttributeValue& value, bool isDefault)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isDefault));
}

// Buffer size with the given maximum as text and one non-default instance holding an empty string.
Common::shared_ptr<Core::Capability> bufferSizeClass(const std::string& maximum)
{
    Common::shared_ptr<Core::Capability> size = numericClass(ATTR_NAME_BUFFER_SIZE);
    size->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, maximum));
    size->addCapability(instance(Core::AttributeValue(std::string()), false));
    return size;
}

// Only the low byte of this number reaches the segment index; the whole number goes to the
// extension byte and to the queue command.
std::uint16_t driveNumber(const Schema::PhysicalDrive& drive)
{
    std::uint16_t number = 0;
    Common::stringToShort(number, drive.getAttributeString(ATTR_NAME_DEVICE_NUMBER));
    return number;
}

} // namespace

PhysicalDriveWriteDeferredUpdate::PhysicalDriveWriteDeferredUpdate() : Core::DeviceOperation(RunInPasses) {}

std::string PhysicalDriveWriteDeferredUpdate::name() const
{
    return OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE;
}

Core::DeviceOperation::EnAction PhysicalDriveWriteDeferredUpdate::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> PhysicalDriveWriteDeferredUpdate::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SenseDeferredUpdateFilter());
}

Common::shared_ptr<Core::Capability>
PhysicalDriveWriteDeferredUpdate::capability(Common::shared_ptr<Core::Device>)
{
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    // The image handle is text (the handle of a registered image).
    const Common::shared_ptr<Core::Capability> address(new Core::CapabilityClass(
        ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    address->addCapability(instance(Core::AttributeValue(std::string()), false));
    root->addCapability(address);

    const Common::shared_ptr<Core::Capability> mode(new Core::CapabilityClass(
        ATTR_NAME_SCSI_WRITE_BUFFER_MODE, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_CLOSED));
    // Four offered modes, with 7 as the default. Mode 5 carries only a buffer size, capped at
    // 0xFFFFFF (16777215). The other modes carry a transfer size (at most 131072, default
    // DefaultTransferSize) and a buffer size up to 4294967295.
    for (const std::uint8_t value : {std::uint8_t{5}, std::uint8_t{7}, std::uint8_t{14}, std::uint8_t{239}})
    {
        const Common::shared_ptr<Core::Capability> choice = instance(Core::AttributeValue(value), value == 7);
        if (value == 5)
        {
            choice->addCapability(bufferSizeClass(Common::intToString(0xFFFFFF)));
        }
        else
        {
            const Common::shared_ptr<Core::Capability> transfer =
                numericClass(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE);
            transfer->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, Common::intToString(131072)));
            transfer->addCapability(instance(Core::AttributeValue(DefaultTransferSize), true));
            choice->addCapability(transfer);
            choice->addCapability(
                bufferSizeClass(Common::uintToString(std::numeric_limits<std::uint32_t>::max())));
        }
        mode->addCapability(choice);
    }
    root->addCapability(mode);
    return root;
}

std::uint64_t PhysicalDriveWriteDeferredUpdate::paddedSize(std::uint64_t imageSize)
{
    // Rounds up to a multiple of SegmentAlignment. For example, 1000 becomes (1000 + 511) / 512 *
    // 512 = 1024, 1024 stays 1024, and 0 stays 0.
    return (imageSize + SegmentAlignment - 1) / SegmentAlignment * SegmentAlignment;
}

std::uint64_t PhysicalDriveWriteDeferredUpdate::segmentCount(std::uint64_t imageSize)
{
    // Whole segments needed to cover the padded size. For example, 40000 bytes pad to 40448, and
    // (40448 + 32767) / 32768 = 2 segments.
    return (paddedSize(imageSize) + SegmentSize - 1) / SegmentSize;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result;
    // Without an image, every step below is skipped, and the result is logged and returned as it
    // stands.
    const std::optional<FlashImageSource> image =
        FlashImageSource::fromBuffer(*this, result, std::numeric_limits<std::uint32_t>::max());
    std::uint32_t transferSize = DefaultTransferSize;
    if (image && hasArgument(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE))
    {
        transferSize = static_cast<std::uint32_t>(
            Common::stringToInt(getArgumentString(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE)));
        // A piece length of 0 would never advance through the image.
        if (transferSize == 0)
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                        ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, result);
        }
    }
    // A transfer size of 0 has already marked the result as failed here, so nothing is built or
    // sent.
    if (image && result.isSuccess())
    {
        // The mode text is converted to one byte; without the argument the mode is DefaultMode
        // (7).
        const std::uint8_t mode =
            hasArgument(ATTR_NAME_SCSI_WRITE_BUFFER_MODE)
                ? Common::stringToUInt8(getArgumentString(ATTR_NAME_SCSI_WRITE_BUFFER_MODE))
                : DefaultMode;
        PhysicalDriveMirel builder;
        // The segment number and count travel in one byte each. The image's
        // size is known before it is built, but for the reset the drive may
        // ask for: an image too large is refused before anything is built.
        const auto numbered = [](std::uint64_t imageSize)
        { return segmentCount(imageSize) <= MaximumSegments; };
        // The largest accepted image is 255 × 32768 = 8355840 bytes. An image of 8355841 bytes
        // pads to 8356352 bytes and needs 256 segments, so it is refused here, before building.
        bool accepted = numbered(builder.leastImageSize(image->bytes().size(), mode, transferSize));
        if (accepted)
        {
            builder.build(drive.GetSharedPtr(), image->bytes(), mode, false, transferSize);
            // Checked again on the built image, because the reset that the drive's answers may add
            // is only known after building.
            accepted = numbered(builder.image().size());
        }
        if (!accepted)
        {
            // The refusal names the buffer size, the argument the caller controls.
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_SIZE, result);
        }
        else
        {
            Log::printf(Log::FlashProgress, "Flash Started Mirel Deferred");
            // The update is queued only after every segment succeeded; a failed send leaves
            // nothing queued and dumps the image instead.
            result = sendMirelImage(drive, builder);
            if (!result.isSuccess())
            {
                // The image's dump, made only now that it is written, piece by
                // piece.
                builder.dump(DumpPiece,
                             [](const std::string& piece) { Log::printf(DumpMask, "\n%s", piece.c_str()); });
            }
            else
            {
                result = queueDeferredUpdate(drive);
            }
        }
    }
    // Logged on every path, including a missing image, an invalid argument and a refused size.
    Log::printf(Log::FlashProgress, result.isSuccess() ? "Flash succeeded" : "Flash failed");
    return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::sendMirelImage(Schema::PhysicalDrive& drive,
                                                                       const Mirel& builder)
{
    Core::OperationReturn result;
    const std::uint16_t number = driveNumber(drive);
    const std::vector<std::uint8_t>& image = builder.image();
    // These casts cannot lose bits: visit sends only images of at most 255 segments, that is
    // 8355840 bytes.
    const auto size = static_cast<std::uint32_t>(image.size());
    const auto padded = static_cast<std::uint32_t>(paddedSize(size));
    const auto segments = static_cast<std::uint32_t>(segmentCount(size));
    Log::printf(DumpMask, "size:%d padded:%d chunksize:%d chunks:%d\n", static_cast<int>(size),
                static_cast<int>(padded), static_cast<int>(SegmentSize), static_cast<int>(segments));

    // One segment-sized buffer, reused for every segment, so each write carries exactly
    // SegmentSize bytes.
    std::vector<std::uint8_t> staging(SegmentSize, 0);
    std::uint32_t offset = 0;
    // Segments are numbered from 1, and the loop ends at the first failed write because the result
    // is tested before each pass.
    for (std::uint32_t segment = 1; segment <= segments && result.isSuccess(); ++segment)
    {
        // For 40000 bytes, segment 1 copies 32768 bytes and segment 2 copies 7232 bytes; the other
        // 25536 bytes of segment 2 are zeros.
        const std::uint32_t imageBytes = std::min(size - offset, SegmentSize);
        std::copy_n(image.begin() + offset, imageBytes, staging.begin());
        // The last segment's tail: zeros up to the padded end and beyond.
        std::fill(staging.begin() + imageBytes, staging.end(), 0);
        // Bits 8–15 hold the segment number, bits 16–23 the count, bits 24–31 the low byte of the
        // drive number, and bits 0–7 are zero. For example, segment 2 of 3 on drive 5 gives
        // 0x05030200.
        const std::uint32_t index = segment << 8 | segments << 16 | std::uint32_t{number & 0xFFu} << 24;
        SetControllerCommand<WriteDeferredUpdateTrait> write(
            Common::copy_ptr<MIREL_PLOV_FIXED>::block(std::span<const std::uint8_t>(staging)), index,
            physicalDriveExtensionByte(number));
        executeAndReport(write, static_cast<BMICForwardDevice&>(drive), result);
        Log::printf(DumpMask,
                    result.isSuccess() ? "Mirel segment %d/%d transferred"
                                       : "Mirel segment %d/%d transfer FAILED",
                    static_cast<int>(segment), static_cast<int>(segments));
        // Advances by the bytes actually copied, so after the last segment the offset equals the
        // image size.
        offset += imageBytes;
    }
    return result;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::queueDeferredUpdate(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result;
    const std::uint16_t number = driveNumber(drive);
    Log::printf(Log::FlashProgress, "Queuing update on next reboot");
    // The status code goes in the first byte and the other three bytes are zero.
    const std::uint8_t value[4] = {static_cast<std::uint8_t>(QueueOnNextReboot), 0, 0, 0};
    SetPhysicalDriveCommand<SetDeferredUpdateStatusTrait, 0> queue(
        number, Common::copy_ptr<Layout::DWord>::block(std::span<const std::uint8_t>(value)));
    executeAndReport(queue, static_cast<BMICForwardDevice&>(drive), result);
    return result;
}

} // namespace Operations
