/*
 * Reads an array's data and spare drives through its parent controller and publishes what they add
 * up to as attributes on the array. visit sends the bottom-up pass to readArrayType alone; in the
 * other pass it reads drive properties first, because the blocks per drive they store are what
 * readSpareDriveSizes later compares spares against, then the label, space and alignment and spare
 * sizes, and folds the outcomes into one status. Member drives are found by searching down from
 * the parent controller for physical drives of one drive type and keeping those whose device
 * numbers are set in one of the array's drive maps. The boot-connector mark, and the predictive
 * spare rebuild mark where the controller enables it, come last.
 */
#include "operations/read/ReadArrayInfo.h"
#include "operations/AttributeWriting.h"

#include "common/NumberConversion.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/ReenumerateContext.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/LogicalDriveProgress.h"
#include "schema/Array.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/PhysicalDrive.h"
#include "schema/PhysicalDriveTexts.h"

#include <limits>
#include <numeric>

namespace Operations
{

namespace
{

// Usable and BeingErased are tested as bits of the Identify reply's flag fields; HotPlugFailure is
// compared whole against bLastFailureReason.
constexpr std::uint8_t HotPlugFailure = 0x25;
constexpr std::uint8_t Usable = 0x01;
constexpr std::uint16_t BeingErased = 0x10;

// The physical drives below the array's controller of the drive type whose
// numbers the map holds.
Core::DeviceList memberDrives(Schema::Array& array, const char* driveType, const DriveMap& map)
{
    Core::DeviceList members;
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(array.GetSharedPtr());
    // An array with no parent controller has no member drives, so the callers below answer false,
    // or true for the spare check.
    if (!controller)
    {
        return members;
    }
    Core::DeviceFinder finder(controller);
    finder.addCriterion(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
    finder.addCriterion(ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(driveType));
    Core::DeviceList found;
    // The search runs downward from the controller; devices that are not PhysicalDrive objects are
    // skipped by the dynamic_cast below.
    finder.find(found, Core::DeviceFinder::MODE_DOWN);
    for (const Common::shared_ptr<Core::Device>& drive : found)
    {
        const auto* physical = dynamic_cast<const Schema::PhysicalDrive*>(drive.get());
        if (physical != nullptr && map.isSet(physical->GetDeviceNumber()))
        {
            members.push_back(drive);
        }
    }
    return members;
}

// The label of an array number: A to Z, then AA, AB and so on.
std::string arrayLabel(std::uint16_t number)
{
    // Worked values: 0 gives A, 25 gives Z, 26 gives AA, 27 gives AB, 701 gives ZZ and 702 gives
    // AAA.
    std::string label;
    unsigned n = number;
    while (true)
    {
        label.insert(label.begin(), static_cast<char>('A' + n % 26));
        if (n < 26)
        {
            return label;
        }
        // Subtracting 1 makes the next letter start at A, so 26 becomes AA rather than BA.
        n = n / 26 - 1;
    }
}

// The first array controller at or below the device.
Common::shared_ptr<Core::Device> arrayControllerBelow(const Common::shared_ptr<Core::Device>& device)
{
    // A null device, such as an array without a parent controller, finds nothing.
    if (!device)
    {
        return {};
    }
    Core::DeviceFinder finder(device);
    finder.addCriterion(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
    return finder.findFirst(Core::DeviceFinder::MODE_DOWN);
}

} // namespace

ReadArrayInfo::ReadArrayInfo() : Core::DeviceOperation(RunInPassesAndBottomUp) {}

std::string ReadArrayInfo::name() const
{
    return OPERATION_READ_ARRAY_INFO;
}

Core::DeviceOperation::EnAction ReadArrayInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadArrayInfo::visit(Schema::Array& array)
{
    Core::OperationReturn result;
    // The bottom-up pass only derives the array type, whose inputs come from the logical drives
    // below, and returns the untouched result.
    const Common::shared_ptr<Core::ReenumerateContext> context = getContext();
    if (context && context->isBottomUp())
    {
        readArrayType(array);
        return result;
    }
    bool erasing = false;
    bool initializing = false;
    // Must run before readSpareDriveSizes, which compares spares against the blocks per drive this
    // call stores; erasing is set here and may be set again by readSpaceAndAlignment.
    const bool usable = readDriveProperties(array, erasing);
    readArrayNumberAndLabel(array);
    if (!result.isSuccess())
    {
        return result;
    }
    // An unusable data drive reaches readSpaceAndAlignment as propsFailed; erasing and
    // initializing come back through the references.
    readSpaceAndAlignment(array, !usable, erasing, initializing, result);
    const bool sparesOk = readSpareDriveSizes(array);
    if (result.isSuccess())
    {
        // The first matching state wins: an array with a failed drive and an erasing drive reports
        // the failed drive, and initializing shows only when nothing above it applies.
        const char* status = ATTR_VALUE_STATUS_OK;
        if (array.GetFailedDriveMap().count() != 0)
        {
            status = ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE;
        }
        else if (!usable)
        {
            status = ATTR_VALUE_STATUS_FAILED;
        }
        else if (erasing)
        {
            status = ATTR_VALUE_STATUS_HAS_ERASING_DRIVE;
        }
        else if (array.attributeEquals(ATTR_NAME_ARRAY_HAS_GAPS, ATTR_VALUE_ARRAY_HAS_GAPS_TRUE))
        {
            status = ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS;
        }
        else if (!sparesOk)
        {
            status = ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL;
        }
        else if (initializing)
        {
            status = ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE;
        }
        add(array, ATTR_NAME_STATUS, status);
    }
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(array.GetSharedPtr());
    // The predictive spare rebuild mark is published only when the parent controller has that
    // rebuild enabled; otherwise nothing is written for it.
    if (controller && controller->attributeEquals(ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                  ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED))
    {
        publishBoolean(array, ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD,
                       readDrivesFailedByPredictiveSpareRebuild(array));
    }
    publishBoolean(array, ATTR_NAME_ARRAY_ON_BOOT_CONNECTOR, readBootConnectorDrives(array));
    return result;
}

bool ReadArrayInfo::readBootConnectorDrives(Schema::Array& array)
{
    // True at the first data drive marked as on the boot connector; no data drives gives false.
    for (const Common::shared_ptr<Core::Device>& drive :
         memberDrives(array, ATTR_VALUE_DRIVE_TYPE_DATA, array.GetDataDriveMap()))
    {
        if (drive->attributeEquals(ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR,
                                   ATTR_VALUE_DRIVE_ON_BOOT_CONNECTOR_TRUE))
        {
            return true;
        }
    }
    return false;
}

bool ReadArrayInfo::readDrivesFailedByPredictiveSpareRebuild(Schema::Array& array)
{
    // True at the first data drive whose status shows a predictive spare rebuild failure; no data
    // drives gives false.
    for (const Common::shared_ptr<Core::Device>& drive :
         memberDrives(array, ATTR_VALUE_DRIVE_TYPE_DATA, array.GetDataDriveMap()))
    {
        if (drive->attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA))
        {
            return true;
        }
    }
    return false;
}

bool ReadArrayInfo::readSpareDriveSizes(Schema::Array& array)
{
    const std::uint64_t required = unsignedAttribute(array, ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
    // A spare without a total block count is not compared, and no spares gives true; with 1000
    // blocks required, a spare of 999 blocks gives false.
    for (const Common::shared_ptr<Core::Device>& spare :
         memberDrives(array, ATTR_VALUE_DRIVE_TYPE_SPARE, array.GetSpareDriveMap()))
    {
        if (spare->hasAttribute(ATTR_NAME_TOTAL_BLOCKS) &&
            unsignedAttribute(*spare, ATTR_NAME_TOTAL_BLOCKS) < required)
        {
            return false;
        }
    }
    return true;
}

void ReadArrayInfo::readArrayNumberAndLabel(Schema::Array& array)
{
    // The label is written only when the array number is present; the number is parsed to a short
    // first.
    if (array.hasAttribute(ATTR_NAME_ARRAY_NUMBER))
    {
        add(array, ATTR_NAME_ARRAY_LABEL,
            arrayLabel(Common::stringToShort(array.getAttributeString(ATTR_NAME_ARRAY_NUMBER))));
    }
}

bool ReadArrayInfo::readDriveProperties(Schema::Array& array, bool& erasing)
{
    // Removed first so the hot-plug mark reflects only the drives read now.
    array.removeAttribute(ATTR_NAME_ARRAY_HAS_HOTPLUG_ERROR_DRIVE);
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(array.GetSharedPtr());
    const Common::shared_ptr<Core::Device> arrayController = arrayControllerBelow(controller);
    // The 64-bit block count is used only when the first array controller at or below the parent
    // controller supports drives over 2 TiB.
    const bool big = arrayController && arrayController->attributeEquals(
                                            ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                            ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    bool usable = true;
    bool stoppedOnUnusable = false;
    std::uint64_t smallest = std::numeric_limits<std::uint64_t>::max();
    std::uint32_t reserved = 0;
    std::uint16_t size = 0;
    std::uint64_t align = 0;
    std::string interface;
    std::string recording;

    const DriveMap& data = array.GetDataDriveMap();
    // Replaces reply with a fresh element before each identify, so the callers can read the reply
    // whether or not the command succeeded; it answers only success.
    const auto identify = [&](std::uint64_t number, Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& reply)
    {
        reply = Common::copy_ptr<PHYSICAL_DRIVE_STATUS>::element();
        return Schema::identifyPhysicalDrive(controller, array, static_cast<std::uint16_t>(number), reply)
            .isSuccess();
    };
    // The loop ends after the first unusable data drive, so later drives are not identified here.
    for (std::uint64_t number = 0; number < data.bitCount() && usable; ++number)
    {
        if (!data.isSet(number))
        {
            continue;
        }
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
        const bool ok = identify(number, reply);
        const PHYSICAL_DRIVE_STATUS& drive = *reply;
        // A failed identify counts as unusable just as a clear Usable bit does.
        usable = ok && (drive.bDeviceFlags & Usable) != 0;
        erasing = erasing || (drive.wExtraDeviceFlags & BeingErased) != 0;
        // On a controller supporting large drives, a 32-bit count of all ones defers to the 64-bit
        // count.
        const std::uint64_t blocks = big && drive.dwTotalBlocks == 0xFFFFFFFFU
                                         ? drive.qwBIGTotalBlockCount.value()
                                         : drive.dwTotalBlocks;
        const std::uint16_t blockSize = drive.wLogicalBlockSize;
        if (usable)
        {
            // The smallest usable drive sets both counts: drives of 2000 and 1500 blocks give 1500
            // and that drive's reserved blocks.
            if (blocks < smallest)
            {
                smallest = blocks;
                reserved = drive.dwReservedBlocks;
            }
            if (blockSize != 0)
            {
                size = blockSize;
            }
            // The alignment unit: the least common multiple of the drive's
            // physical block and the block size (a zero counts as 1).
            const unsigned exponent = std::min<unsigned>(drive.bLogicalBlocksPerPhysicalBlockExponent, 32);
            // For a 512-byte block and exponent 3 the physical block is 4096; with size 512 the
            // unit is lcm(4096, 512) = 4096, and align keeps the largest unit seen.
            const std::uint64_t physical = std::uint64_t{blockSize} << exponent;
            const std::uint64_t unit =
                std::lcm(std::max<std::uint64_t>(physical, 1), std::max<std::uint64_t>(size, 1));
            align = std::max(align, unit);
        }
        else
        {
            // An unusable drive zeroes the per-drive blocks and reserved blocks and resets the
            // alignment to its block size; its block size is kept unless it failed by hot plug.
            stoppedOnUnusable = true;
            smallest = 0;
            reserved = 0;
            if (drive.bLastFailureReason == HotPlugFailure)
            {
                add(array, ATTR_NAME_ARRAY_HAS_HOTPLUG_ERROR_DRIVE,
                    ATTR_VALUE_ARRAY_HAS_HOTPLUG_ERROR_DRIVE_TRUE);
            }
            else
            {
                size = blockSize;
            }
            align = blockSize;
        }
        // The texts follow the last drive identified, which after an early stop is the unusable
        // one.
        interface = Schema::physicalDriveInterfaceTextFromIdentify(reply.bytes());
        recording = Schema::smrSupportText(reply.bytes());
    }
    if (stoppedOnUnusable)
    {
        // After an early stop, the texts and, unless zero or after a hot-plug failure, the block
        // size are taken again from the first data drive whose Usable bit is set; this pass does
        // not check the identify result.
        for (std::uint64_t number = 0; number < data.bitCount(); ++number)
        {
            Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
            if (!data.isSet(number))
            {
                continue;
            }
            identify(number, reply);
            if ((reply->bDeviceFlags & Usable) != 0)
            {
                recording = Schema::smrSupportText(reply.bytes());
                interface = Schema::physicalDriveInterfaceTextFromIdentify(reply.bytes());
                if (reply->wLogicalBlockSize != 0 && reply->bLastFailureReason != HotPlugFailure)
                {
                    size = reply->wLogicalBlockSize;
                }
                break;
            }
        }
    }
    if (smallest == std::numeric_limits<std::uint64_t>::max())
    {
        // No data drive: no blocks per drive, never the all-ones value.
        smallest = 0;
    }
    add(array, ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, uint64ToString(smallest));
    // Kilobytes are bytes shifted right by 10: 512-byte blocks times 2,000,000 blocks is
    // 1,024,000,000 bytes, or 1,000,000 KB.
    add(array, ATTR_NAME_TOTAL_KB_PER_PHYSICAL_DRIVE,
        static_cast<unsigned long long>((size * smallest) >> 10));
    add(array, ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, Common::uintToString(reserved));
    // The size is widened to 64 bits before multiplying by the 32-bit reserved count.
    add(array, ATTR_NAME_RIS_KB_PER_PHYSICAL_DRIVE,
        static_cast<unsigned long long>((std::uint64_t{size} * reserved) >> 10));
    add(array, ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, Common::uintToString(size));
    add(array, ATTR_NAME_INTERFACE, interface);
    add(array, ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, recording);
    add(array, ATTR_NAME_ALIGNMENT_SIZE, uint64ToString(align));
    // False when a data drive failed to identify or is not usable; an array with no data drives
    // answers true.
    return usable;
}

} // namespace Operations
