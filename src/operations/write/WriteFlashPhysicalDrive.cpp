/*
 * Flashes a physical drive's firmware from a registered image, either with SCSI WRITE BUFFER or,
 * when the ATA download subcommand argument is given, with ATA DOWNLOAD MICROCODE through
 * pass-through. The capability publishes the image handle, a closed set of SCSI modes each with
 * its own transfer-size and buffer-size classes, and, only for the two plain SATA interfaces, a
 * closed set of ATA subcommands. The visit picks the mode, loads the image, builds a
 * DriveFirmwareDownload plan, checks ATA block alignment and the transfer size, and runs the
 * download. It logs the start and the outcome and copies the drive's unique id into the result.
 */
#include "operations/write/WriteFlashPhysicalDrive.h"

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
#include "schema/PhysicalDrive.h"

#include <limits>

namespace Operations
{

namespace
{

using Common::Log;
namespace Download = DriveFirmwareDownload;

// WRITE BUFFER offsets and lengths are 24-bit.
constexpr std::uint32_t LargestImage = 0xFFFFFF;
// The most one DOWNLOAD MICROCODE of the capability carries.
constexpr std::uint32_t LargestAtaImage = 255 * Download::AtaBlock;

class WriteFlashPhysicalDriveFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        // The drive filter is only the shared controller flash verdict; the drive's interface is
        // not tested here, so a non-SATA drive may still be sent an ATA download.
        return controllerFlashVerdict(device, true);
    }
};

// The drives whose capability offers the ATA download subcommand: the two
// SATA interfaces exactly, not their "_4K" forms.
bool offersAtaSubcommand(const Core::Device& drive)
{
    // Exact comparison: a SATA interface with any suffix, the "_4K" forms included, gets no ATA
    // subcommand class.
    const std::string interface = drive.getAttributeString(ATTR_NAME_INTERFACE);
    return interface == ATTR_VALUE_INTERFACE_SATA || interface == ATTR_VALUE_INTERFACE_SATA_SSD;
}

Common::shared_ptr<Core::Capability> argumentClass(const char* name, const char* type, const char* range)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        name, type, ATTR_VALUE_CARDINALITY_SINGLE, ATTR_VALUE_ACTION_ABSOLUTE, range));
}

Common::shared_ptr<Core::Capability> instance(const Core::AttributeValue& value, bool isDefault = false)
{
    // The one isDefault value fills both instance flags, so an instance is either default on both
    // or on neither.
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isDefault));
}

Common::shared_ptr<Core::Capability> bufferSizeClass(const std::string& maximum)
{
    // The maximum arrives as text chosen by the caller: the driver limit for mode 5, the largest
    // uint32 for the other modes, LargestAtaImage for ATA subcommands.
    const Common::shared_ptr<Core::Capability> size = argumentClass(
        ATTR_NAME_BUFFER_SIZE, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    size->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, maximum));
    size->addCapability(instance(Core::AttributeValue(std::string())));
    return size;
}

} // namespace

WriteFlashPhysicalDrive::WriteFlashPhysicalDrive() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashPhysicalDrive::name() const
{
    return OPERATION_WRITE_FLASH_PHYSICAL_DRIVE;
}

Core::DeviceOperation::EnAction WriteFlashPhysicalDrive::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashPhysicalDriveFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashPhysicalDrive::transferSizeCapability(
    const char* name, const Common::shared_ptr<Core::Device>& drive, std::uint32_t shown)
{
    const Common::shared_ptr<Core::Capability> transfer =
        argumentClass(name, ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    // The maximum is the driver's transfer limit for this drive, while the default instance shows
    // the caller's value, DefaultTransferSize at both call sites.
    transfer->setAttribute(Core::Attribute(
        ATTR_NAME_MAXIMUM_VALUE, Common::intToString(static_cast<int>(driverTransferLimit(drive)))));
    transfer->addCapability(instance(Core::AttributeValue(shown), true));
    return transfer;
}

Common::shared_ptr<Core::Capability>
WriteFlashPhysicalDrive::capability(Common::shared_ptr<Core::Device> drive)
{
    const Common::shared_ptr<Core::Capability> root(new Core::Capability());
    // The image handle is text (the handle of a registered image).
    const Common::shared_ptr<Core::Capability> address = argumentClass(
        ATTR_NAME_BUFFER_ADDRESS, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_INSTANCE_RANGE_OPEN);
    address->addCapability(instance(Core::AttributeValue(std::string())));
    root->addCapability(address);

    // Both texts are computed once and shared by all mode choices; anySize is 4294967295, so those
    // modes publish no practical image cap.
    const std::string driverLimit = Common::intToString(static_cast<int>(driverTransferLimit(drive)));
    const std::string anySize = Common::uintToString(std::numeric_limits<std::uint32_t>::max());
    const Common::shared_ptr<Core::Capability> mode = argumentClass(
        ATTR_NAME_SCSI_WRITE_BUFFER_MODE, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    // Mode 7 is the default instance. Mode 5 gets no transfer-size class and a buffer capped at
    // the driver limit; modes 7, 14 and 239 get a transfer-size class and the uncapped buffer.
    for (const std::uint8_t value : {std::uint8_t{5}, std::uint8_t{7}, std::uint8_t{14}, std::uint8_t{239}})
    {
        const Common::shared_ptr<Core::Capability> choice = instance(Core::AttributeValue(value), value == 7);
        if (value != 5)
        {
            choice->addCapability(transferSizeCapability(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, drive,
                                                         Download::DefaultTransferSize));
        }
        choice->addCapability(bufferSizeClass(value == 5 ? driverLimit : anySize));
        mode->addCapability(choice);
    }
    root->addCapability(mode);

    // A null drive, or one with another interface, publishes only the address and mode classes.
    if (drive && offersAtaSubcommand(*drive))
    {
        const Common::shared_ptr<Core::Capability> subcommand =
            argumentClass(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND,
                          ATTR_VALUE_INSTANCE_TYPE_NUMERIC, ATTR_VALUE_INSTANCE_RANGE_CLOSED);
        // Subcommand 7 gets no transfer-size class, the others do; none is default, and each caps
        // the image at LargestAtaImage, 255 blocks.
        for (const std::uint8_t value :
             {std::uint8_t{3}, std::uint8_t{7}, std::uint8_t{14}, std::uint8_t{239}})
        {
            const Common::shared_ptr<Core::Capability> choice = instance(Core::AttributeValue(value));
            if (value != 7)
            {
                choice->addCapability(
                    transferSizeCapability(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE, drive,
                                           Download::DefaultTransferSize));
            }
            choice->addCapability(bufferSizeClass(Common::intToString(static_cast<int>(LargestAtaImage))));
            subcommand->addCapability(choice);
        }
        root->addCapability(subcommand);
    }
    return root;
}

Core::OperationReturn WriteFlashPhysicalDrive::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result;
    // The ATA argument wins whenever present, even alongside a SCSI mode; with neither given, SCSI
    // mode 7 is used, the capability's default.
    const bool ata = hasArgument(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND);
    const std::uint8_t mode =
        ata ? Common::stringToUInt8(getArgumentString(ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND))
        : hasArgument(ATTR_NAME_SCSI_WRITE_BUFFER_MODE)
            ? Common::stringToUInt8(getArgumentString(ATTR_NAME_SCSI_WRITE_BUFFER_MODE))
            : std::uint8_t{7};
    // An empty image is refused here, before the first piece and before
    // "Flash started": no piece at all would be a flash of nothing reported
    // as a success.
    const std::optional<FlashImageSource> image = FlashImageSource::fromBuffer(*this, result, LargestImage);
    if (!image)
    {
        return result;
    }
    const std::span<const std::uint8_t> bytes = image->bytes();
    // Logged only after the image loads, so a missing or empty image logs no start; the mode
    // prints as two hex digits, e.g. 7 as 0x07.
    Log::printf(Log::FlashProgress,
                ata ? "Flash started ATA DOWNLOAD UCODE - mode:0x%02X"
                    : "Flash started SCSI WRITE BUFFER - mode:0x%02X",
                static_cast<unsigned>(mode));

    const std::optional<Download::Plan> plan =
        ata ? Download::ataPlan(mode) : Download::scsiPlan(mode, {5}, {7, 14});
    // An empty plan means the mode or subcommand was not accepted; the run fails with
    // argument-invalid naming no argument.
    if (!plan)
    {
        result = Core::OperationReturn(ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    }
    else if (ata && bytes.size() % Download::AtaBlock != 0)
    {
        // The command counts whole blocks: an image is never cut.
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BUFFER_SIZE, result);
    }
    else if (const std::optional<std::uint32_t> transfer =
                 Download::transferSize(*this,
                                        ata ? ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_TRANSFER_SIZE
                                            : ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE,
                                        *plan, bytes.size(), ata, result))
    {
        auto& scsi = static_cast<Interface::SysMod::ConcreteSCSIDevice&>(drive);
        if (ata)
        {
            // Sent whatever the drive's interface: a drive without the ATA
            // pass-through answers with its own status, which the result
            // carries.
            Download::runAta(scsi, *plan, bytes, *transfer, result);
        }
        else
        {
            Download::runScsi(scsi, *plan, bytes, *transfer, 0, nullptr, result);
        }
    }
    // Every path after the start log reaches this line, the missing plan, bad ATA size and refused
    // transfer size included, so a started flash always logs an outcome.
    Log::printf(Log::FlashProgress, result.isSuccess() ? "Flash succeeded" : "Flash failed");
    const std::string uniqueId = drive.getAttributeString(ATTR_NAME_UNIQUE_ID);
    // The unique id is added only when non-empty, on failure as well as on success.
    if (!uniqueId.empty())
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_UNIQUE_ID, uniqueId));
    }
    return result;
}

} // namespace Operations
