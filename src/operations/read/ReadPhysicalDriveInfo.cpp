/*
 * Reads one physical drive's identify reply and turns it into attributes on the drive. visit
 * clears a fixed set of attributes, finds the drive's controller and array controller, and sends
 * the identify command. On success it passes the reply through a chain of readers, each setting
 * its own attributes, and decideState picks the status once erase progress is known. On failure
 * only a failed status is written and everything else keeps its earlier value. Last, on both
 * paths, the drive is marked as a boot target when its unique id matches one of the controller's
 * boot volumes.
 */
#include "operations/read/ReadPhysicalDriveInfo.h"

#include "catalogue/DriveCatalogue.h"
#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/CapabilityMaskFlags.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/read/PhysicalDriveAttributes.h"
#include "schema/ControllerTexts.h"
#include "schema/DriveCapacity.h"
#include "schema/DriveLocationHint.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/PhysicalDrive.h"
#include "schema/PhysicalDriveTexts.h"
#include "schema/ReservedInformationSector.h"
#include "sysmod/FixedFieldText.h"

#include <algorithm>

namespace Operations
{

namespace
{

using namespace PhysicalDriveAttributes;

// When bLastFailureReason equals this value, the failed status uses the FAILED_DUE_TO_PSA text
// instead of the plain failed text.
constexpr std::uint8_t SmartErrorReported = 0x37;

// Attributes every visit starts without: each is there afterwards only
// when this visit sets it again.
constexpr const char* RemovedAtStart[] = {
    ATTR_NAME_ERASE_STATUS,
    ATTR_NAME_ERASE_PATTERN,
    ATTR_NAME_ERASE_PERCENT_COMPLETE,
    ATTR_NAME_SANITIZE_ESTIMATED_TIME,
    ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME,
    ATTR_NAME_KTA_SUPPORT,
    ATTR_NAME_CURRENT_TEMPERATURE,
    ATTR_NAME_TEMPERATURE_THRESHOLD,
    ATTR_NAME_MAXIMUM_TEMPERATURE,
    ATTR_NAME_BOOT_TARGET,
};

std::string failedStatus(const ReadPhysicalDriveInfo::Reply& reply)
{
    return reply.bLastFailureReason == SmartErrorReported ? ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA
                                                          : ATTR_VALUE_STATUS_FAILED;
}

// The 64-bit count is used only when the 32-bit count is all ones and the controller supports
// large drives. Otherwise the 32-bit value is returned as it stands, even when it is all ones.
std::uint64_t totalBlocks(const ReadPhysicalDriveInfo::Reply& reply, bool largeDrives)
{
    if (reply.dwTotalBlocks.value() == 0xFFFFFFFFu && largeDrives)
    {
        return reply.qwBIGTotalBlockCount.value();
    }
    return reply.dwTotalBlocks.value();
}

} // namespace

ReadPhysicalDriveInfo::ReadPhysicalDriveInfo() : Core::DeviceOperation(RunInPasses) {}

std::string ReadPhysicalDriveInfo::name() const
{
    return OPERATION_READ_PHYSICAL_DRIVE_INFO;
}

Core::DeviceOperation::EnAction ReadPhysicalDriveInfo::action() const
{
    return ACTION_READ;
}

bool ReadPhysicalDriveInfo::firmwareOlderThan(const std::string& firmware, const std::string& minimum)
{
    // Byte by byte over the shorter length; a text that is a prefix of the
    // other sorts first.
    return firmware < minimum;
}

Core::OperationReturn ReadPhysicalDriveInfo::visit(Schema::PhysicalDrive& drive)
{
    // Clearing these first means a reply that no longer reports erase, temperature, KTA or boot
    // data leaves none of it behind.
    for (const char* name : RemovedAtStart)
    {
        drive.removeAttribute(name);
    }
    const Common::shared_ptr<Core::Device> self = drive.GetSharedPtr();
    const Common::shared_ptr<Core::Device> owner = Core::findParentController(drive.GetParent());
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(drive.GetParent());
    // The check comes before the identify command, so a drive with no controller is neither
    // queried nor changed beyond the cleared attributes.
    if (!owner || !controller)
    {
        // Every drive of this class sits below an array controller; one that
        // does not has nothing to ask.
        return Core::OperationReturn(ATTR_VALUE_STATUS_SUCCESS);
    }
    const bool largeDrives =
        controller->attributeEquals(ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                    ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);

    Common::copy_ptr<Reply> buffer;
    Core::OperationReturn result =
        Schema::identifyPhysicalDrive(self, drive, drive.GetDeviceNumber(), buffer);
    // An empty buffer gives a zero-filled reply, so failedStatus and the readers never dereference
    // an empty pointer.
    const Reply reply = buffer ? *buffer : Reply{};
    if (result.isSuccess())
    {
        const std::string interface = Schema::physicalDriveInterfaceTextFromIdentify(Layout::bytesOf(reply));
        set(drive, ATTR_NAME_INTERFACE, interface);
        // An unknown interface marks the drive unsupported for RAID. readConfigurationRestrictions
        // can also set this later, but never clears it.
        if (interface == ATTR_VALUE_INTERFACE_UNKNOWN)
        {
            set(drive, ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID);
        }
        const std::string protocol = Schema::protocolText(Layout::bytesOf(reply));
        set(drive, ATTR_NAME_PROTOCOL, protocol);
        set(drive, ATTR_NAME_MEDIA_TYPE, Schema::mediaTypeText(Layout::bytesOf(reply)));
        const std::string smr = Schema::smrSupportText(Layout::bytesOf(reply));
        set(drive, ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, smr);

        readAuthentication(reply, *controller, drive);
        readWearGauge(reply, *controller, drive, interface);
        readEncryption(reply, *controller, drive);
        readWriteBufferModes(reply, drive);
        readHBAExposure(reply, *controller, drive, drive.GetDriveType());
        const std::string uniqueId =
            bytesToHexString(reply.bDeviceUniqueID, sizeof(reply.bDeviceUniqueID), "");
        // The id is compared against a string of '0' twice the field length, so an all-zero id is
        // not added.
        if (uniqueId != std::string(2 * sizeof(reply.bDeviceUniqueID), '0'))
        {
            add(drive, ATTR_NAME_DRIVE_UNIQUE_ID, uniqueId);
        }
        readPortModes(reply, controller, drive);
        const std::unique_ptr<Schema::Sanitize> sanitize =
            readSanitizeSupport(reply, *controller, self, protocol);
        readLocation(reply, *owner, drive);
        readMultiDomainPaths(reply, owner, drive);
        readMNPStatistics(drive, reply);

        // Erase progress is read before decideState because whether an erase is running changes
        // which status gets written.
        const bool running = readEraseProgress(*controller, drive, *sanitize);
        decideState(reply, running, largeDrives, drive);
        // KTA values 6 and 7 are handled after decideState, which lets those values through to its
        // later branches. This marks them unsupported and adds their text.
        if (reply.bKTASupport == 6 || reply.bKTASupport == 7)
        {
            add(drive, ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID);
            add(drive, ATTR_NAME_KTA_SUPPORT, Schema::ktaDriveSupportText(reply.bKTASupport));
        }
        readSizes(reply, largeDrives, drive);
        add(drive, ATTR_NAME_MARKETING_BLOCKS, Schema::normalizeDriveCapacity(drive));
        add(drive, ATTR_NAME_LOCATION_HINT, Schema::driveLocationHint(owner, drive));
        readIdentity(reply, drive);
        readFailureAndSpeed(reply, drive);
        readMultiDomainStatus(reply, drive);
        // Bit 6 of the extra device flags marks an unsupported configuration member.
        add(drive, ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER,
            booleanText(ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, (reply.wExtraDeviceFlags.value() & 0x40) != 0));
        readTemperatures(reply, *controller, drive);
        if (controller->attributeEquals(ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                                        ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE))
        {
            // Bit 14 of the extra device flags is only published when the controller supports
            // rapid parity initialisation.
            add(drive, ATTR_NAME_RPI_CAPABLE,
                booleanText(ATTR_NAME_RPI_CAPABLE, (reply.wExtraDeviceFlags.value() & 0x4000) != 0));
        }
        if (Core::isCapabilityEnabled(Core::CapabilityMaskWord::ReadPhysicalDriveControllerInfo))
        {
            readReservedInformation(drive, reply);
        }
        // Restrictions run last so that they can override the drive type set by the readers above.
        readConfigurationRestrictions(reply, *controller, interface, smr, drive);
    }
    else
    {
        // Nothing of the zero-filled reply is read: the drive keeps what an
        // earlier visit found, and its status says it failed.
        add(drive, ATTR_NAME_STATUS, failedStatus(reply));
    }

    // This runs on the failure path as well, so it can match a unique id left from an earlier
    // visit.
    if (controller->hasAttribute(ATTR_NAME_BOOT_VOLUME_PRIMARY) &&
        drive.hasAttribute(ATTR_NAME_DRIVE_UNIQUE_ID))
    {
        const std::string id = drive.getAttributeString(ATTR_NAME_DRIVE_UNIQUE_ID);
        if (controller->attributeEquals(ATTR_NAME_BOOT_VOLUME_PRIMARY, id) ||
            controller->attributeEquals(ATTR_NAME_BOOT_VOLUME_SECONDARY, id))
        {
            add(drive, ATTR_NAME_BOOT_TARGET, ATTR_VALUE_BOOT_TARGET_TRUE);
        }
    }
    return result;
}

void ReadPhysicalDriveInfo::decideState(const Reply& reply, bool eraseRunning, bool largeDrives,
                                        Core::Device& drive)
{
    const std::uint8_t f = reply.bDeviceFlags;
    const std::uint8_t m = reply.bMoreDeviceFlags;
    const std::uint16_t x = reply.wExtraDeviceFlags.value();
    const std::uint8_t k = reply.bKTASupport;
    // The tests go in priority order. Bits 0 and 1 of bDeviceFlags both clear, with extra-flags
    // bit 4 clear, means failed. Extra-flags bits 9 and 10 both set means predictive failure.
    if ((f & 0x03) == 0 && (x & 0x10) == 0)
    {
        add(drive, ATTR_NAME_STATUS, failedStatus(reply));
    }
    else if ((x & 0x0600) == 0x0600)
    {
        add(drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
    }
    else if ((k >= 1 && k <= 5) || k >= 8)
    {
        add(drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_SUPPORTED);
        add(drive, ATTR_NAME_KTA_SUPPORT, Schema::ktaDriveSupportText(k));
    }
    else if (drive.attributeEquals(ATTR_NAME_TRANSIENT_DATA_DRIVE, ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE))
    {
        add(drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE);
    }
    else if ((x & 0x10) != 0)
    {
        if (!eraseRunning)
        {
            readControllerEraseProgress(drive.GetSharedPtr(), reply);
        }
    }
    else if (!eraseRunning)
    {
        // Bits 0 and 2 must both be set, along with bit 1 or bit 3. For example, 0x07 gives
        // predictive failure, while 0x05 goes on to the size test.
        if ((m & 0x05) == 0x05 && (m & 0x0A) != 0)
        {
            add(drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
        }
        else if (totalBlocks(reply, largeDrives) == 0)
        {
            add(drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_SIZE_NOT_VALID);
        }
        else
        {
            add(drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
        }
    }
}

void ReadPhysicalDriveInfo::readSizes(const Reply& reply, bool largeDrives, Core::Device& drive)
{
    const std::uint64_t blockSize = reply.wLogicalBlockSize.value();
    const std::uint64_t reserved = reply.dwReservedBlocks.value();
    const std::uint64_t total = totalBlocks(reply, largeDrives);
    add(drive, ATTR_NAME_RIS_BLOCKS, Common::uintToString(reply.dwReservedBlocks.value()));
    // For example, 2048 reserved blocks × 512 bytes / 1024 gives 1024 KB. Both values are 64-bit,
    // so the product cannot overflow the way a 32-bit multiply would.
    add(drive, ATTR_NAME_RIS_KB,
        Core::AttributeValue(static_cast<unsigned long long>(reserved * blockSize / 1024)));
    add(drive, ATTR_NAME_BLOCK_SIZE, Core::AttributeValue(static_cast<unsigned long long>(blockSize)));
    add(drive, ATTR_NAME_TOTAL_BLOCKS, uint64ToString(total));
    add(drive, ATTR_NAME_TOTAL_KB,
        Core::AttributeValue(static_cast<unsigned long long>(blockSize * total / 1024)));
}

void ReadPhysicalDriveInfo::readIdentity(const Reply& reply, Core::Device& drive)
{
    // Taking the exponent modulo 32 keeps the shift inside 32 bits. For example, a 512-byte
    // logical block with exponent 3 gives a native size of 4096.
    const std::uint32_t exponent = reply.bLogicalBlocksPerPhysicalBlockExponent % 32u;
    add(drive, ATTR_NAME_NATIVE_BLOCK_SIZE,
        Common::uintToString(static_cast<std::uint32_t>(reply.wLogicalBlockSize.value()) << exponent));
    add(drive, ATTR_NAME_DRIVE_MODEL, fixedFieldToString(reply.sDriveModel, sizeof(reply.sDriveModel)));
    add(drive, ATTR_NAME_SERIAL_NUMBER,
        fixedFieldToString(reply.sDriveSerialNumber, sizeof(reply.sDriveSerialNumber)));

    // The trimmed raw fields are used only for comparing against the catalogue. The published
    // texts come from fixedFieldToString.
    const std::string model = Common::trim(std::string(reply.sDriveModel, sizeof(reply.sDriveModel)));
    const std::string firmware =
        Common::trim(std::string(reply.sDriveFirmwareRevision, sizeof(reply.sDriveFirmwareRevision)));
    std::string minimum = Common::trim(
        std::string(reply.sMinimumGoodFirmwareRevision, sizeof(reply.sMinimumGoodFirmwareRevision)));
    const Catalogue::MinimumFirmwareCorrection& correction = Catalogue::minimumFirmwareCorrection();
    // The catalogue minimum is used only when the drive reports no minimum and both its model and
    // its firmware match the correction entry.
    if (minimum.empty() && model == correction.model &&
        std::find(correction.revisions.begin(), correction.revisions.end(), firmware) !=
            correction.revisions.end())
    {
        minimum = correction.minimum;
    }
    if (!minimum.empty())
    {
        add(drive, ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, minimum);
    }
    // With no minimum known, the drive never requires an update. Otherwise it does when
    // firmwareOlderThan says the firmware sorts before the minimum.
    add(drive, ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE,
        booleanText(ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE,
                    !minimum.empty() && firmwareOlderThan(firmware, minimum)));

    // An all-zero WWID is left out rather than published.
    const std::string wwid = bytesToHexString(reply.bWWID, 8, "");
    if (wwid != "0000000000000000")
    {
        add(drive, ATTR_NAME_WWID, wwid);
    }
    add(drive, ATTR_NAME_FIRMWARE_REVISION,
        fixedFieldToString(reply.sDriveFirmwareRevision, sizeof(reply.sDriveFirmwareRevision)));
    add(drive, ATTR_NAME_STAMPED, reply.bDriveStamped != 0 ? ATTR_VALUE_STAMPED_YES : ATTR_VALUE_STAMPED_NO);
}

void ReadPhysicalDriveInfo::readFailureAndSpeed(const Reply& reply, Core::Device& drive)
{
    add(drive, ATTR_NAME_LAST_FAILURE_REASON, Schema::lastFailureReasonText(reply.bLastFailureReason));
    add(drive, ATTR_NAME_PHY_COUNT, Common::uintToString(reply.wPHYCount.value()));
    const std::uint32_t rpm = reply.dwRPM.value();
    // The speed is only published for rpm above 1 and device types 0 to 2. For example, 7198
    // becomes 7248 / 100 × 100 = 7200.
    if (rpm > 1 && reply.bDeviceType <= 2)
    {
        // Rounded to the nearest hundred in 32 bits: a speed within 50 of the
        // top wraps to 0.
        add(drive, ATTR_NAME_ROTATIONAL_SPEED, Common::uintToString((rpm + 50u) / 100u * 100u));
    }
    if (reply.bDeviceType == 1)
    {
        // Bit 6 means NCQ capable and bit 7 means enabled. The enabled flag is published only for
        // capable drives, and only for device type 1.
        const bool capable = (reply.bEvenMoreDeviceFlags & 0x40) != 0;
        add(drive, ATTR_NAME_NCQ_CAPABLE, booleanText(ATTR_NAME_NCQ_CAPABLE, capable));
        if (capable)
        {
            add(drive, ATTR_NAME_NCQ_ENABLED,
                booleanText(ATTR_NAME_NCQ_ENABLED, (reply.bEvenMoreDeviceFlags & 0x80) != 0));
        }
    }
}

void ReadPhysicalDriveInfo::readTemperatures(const Reply& reply, const Core::Device& controller,
                                             Core::Device& drive)
{
    // Temperatures of 0 and 255 are skipped. RemovedAtStart has already cleared all three
    // temperatures, so a skipped value ends up absent.
    if (reply.bCurrentTemperature >= 1 && reply.bCurrentTemperature <= 254)
    {
        set(drive, ATTR_NAME_CURRENT_TEMPERATURE, Core::AttributeValue(reply.bCurrentTemperature));
    }
    if (reply.bTemperatureThreshold != 0)
    {
        set(drive, ATTR_NAME_TEMPERATURE_THRESHOLD, Core::AttributeValue(reply.bTemperatureThreshold));
    }
    // The maximum temperature is left out when the controller's vendor id equals one fixed text.
    if (reply.bMaximumTemperature != 0 &&
        controller.getAttributeString(ATTR_NAME_CONTROLLER_VENDOR_ID) != "Cisco")
    {
        set(drive, ATTR_NAME_MAXIMUM_TEMPERATURE, Core::AttributeValue(reply.bMaximumTemperature));
    }
}

void ReadPhysicalDriveInfo::readReservedInformation(Core::Device& drive, const Reply& reply)
{
    const Schema::ReservedInformationSector record(drive.GetSharedPtr(), &reply);
    // An invalid record only sets the valid flag to false. The creating-controller attributes from
    // an earlier visit are not removed.
    if (record.IsValid())
    {
        set(drive, ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER, record.GetCreatingControllerSerialNumber());
        add(drive, ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX,
            Core::AttributeValue(record.GetCreatingDriveBox()));
        add(drive, ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY,
            Core::AttributeValue(record.GetCreatingDriveBay()));
        add(drive, ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX,
            Core::AttributeValue(record.GetCreatingDriveIndex()));
        add(drive, ATTR_NAME_RIS_VALID, ATTR_VALUE_RIS_VALID_TRUE);
    }
    else
    {
        add(drive, ATTR_NAME_RIS_VALID, ATTR_VALUE_RIS_VALID_FALSE);
    }
}

void ReadPhysicalDriveInfo::readConfigurationRestrictions(const Reply& reply, const Core::Device& controller,
                                                          const std::string& interface,
                                                          const std::string& smr, Core::Device& drive)
{
    // Only drives with bit 0 of bDeviceFlags set are checked. The same bit also decides the failed
    // status in decideState.
    if ((reply.bDeviceFlags & 0x01) == 0)
    {
        return;
    }
    // Any one of three rules marks the drive unsupported. For a drive reporting KTA 0, these are
    // SMR support, or a 4096-byte logical block on a controller without 4K RAID support. The third
    // rule is an NVMe drive on a controller that cannot configure NVMe.
    const bool unsupported =
        (reply.bKTASupport == 0 && smr != ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE) ||
        (reply.bKTASupport == 0 && !controller.isAttributeTrue(ATTR_NAME_4K_RAID_SUPPORTED) &&
         reply.wLogicalBlockSize.value() == 4096) ||
        (interface == ATTR_VALUE_INTERFACE_NVME &&
         !controller.isAttributeTrue(ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION));
    if (unsupported)
    {
        set(drive, ATTR_NAME_DRIVE_TYPE, ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID);
    }
}

} // namespace Operations
