// Controller information, bottom-up pass: the counts of what lies below the
// controller.
#include "common/NumberConversion.h"
#include "core/DeviceAssociation.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ReadArrayControllerInfo.h"
#include "operations/read/SaturatingCount.h"
#include "schema/Array.h"
#include "schema/ArrayController.h"

namespace Operations
{

namespace
{

using Count = SaturatingCount;

// Formats a count as decimal text through its value(), the form in which every count attribute
// below is stored.
std::string text(const Count& count)
{
    return Common::uintToString(count.value());
}

// Searches from the given device for devices whose type attribute equals the array type value;
// readArrayAndDriveCounts passes the controller itself, so the list holds the arrays found below
// it.
Core::DeviceList findArrays(Common::shared_ptr<Core::Device> device)
{
    return Core::findDevices(device, Common::pair<std::string, Core::AttributeValue>(
                                         ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_ARRAY)));
}

// True when any device reached through the drive's data-drive association has the cache array
// type; a drive without that association is never counted as a cache drive.
bool holdsCacheArray(const Core::Device& drive)
{
    if (!drive.HasAssociation(ASSOCIATION_DATA_DRIVE))
    {
        return false;
    }
    const Common::shared_ptr<Core::DeviceAssociation> association =
        drive.GetAssociation(ASSOCIATION_DATA_DRIVE);
    for (auto it = association->devicesBegin(); it != association->devicesEnd(); ++it)
    {
        if ((*it)->attributeEquals(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE))
        {
            return true;
        }
    }
    return false;
}

} // namespace

void ReadArrayControllerInfo::readArrayAndDriveCounts(Schema::ArrayController& controller)
{
    // Every count attribute is removed first, so that a count published only under a condition,
    // such as the encryption count, does not keep a value from an earlier read.
    for (const char* name :
         {ATTR_NAME_ARRAY_COUNT, ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT,
          ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT, ATTR_NAME_CACHE_ARRAY_COUNT,
          ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT,
          ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT,
          ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT,
          ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT})
    {
        controller.removeAttribute(name);
    }
    Count arrays, cacheArrays, encryptedDrives, dataLogical, acceleratedLogical, cacheLogical,
        encryptedLogical;
    Count dataPhysical, cachePhysical, sparePhysical, unassignedPhysical, hbaPhysical;
    const Common::shared_ptr<Core::Device> self = controller.GetSharedPtr();

    // Arrays pass: counts all arrays and the cache arrays among them, and for encryption adds an
    // array's data drives once if any logical drive of that array is encrypted.
    for (const Common::shared_ptr<Core::Device>& device : findArrays(self))
    {
        arrays.add();
        if (device->attributeEquals(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE))
        {
            cacheArrays.add();
        }
        // A device that is not a Schema::Array still counts as an array but never adds to the
        // encrypted drive count.
        const auto* array = dynamic_cast<const Schema::Array*>(device.get());
        for (const Common::shared_ptr<Core::Device>& logicalDrive : Core::findLogicalDrives(device))
        {
            if (array != nullptr && logicalDrive->attributeEquals(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                                                                  ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
            {
                encryptedDrives.add(array->GetDataDriveMap().count());
                // The break stops a second encrypted logical drive on the same array from adding
                // its drives again; for example, two arrays with 3 and 2 data drives, where only
                // the first has encrypted logical drives, give 3.
                break;
            }
        }
    }

    // Kept in a variable because the write-back check at the end of the method walks the same
    // list.
    const Core::DeviceList logicalDrives = Core::findLogicalDrives(self);
    for (const Common::shared_ptr<Core::Device>& logicalDrive : logicalDrives)
    {
        // A logical drive with no type is left out of every logical drive count, the accelerated
        // one included.
        if (!logicalDrive->hasAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE))
        {
            continue;
        }
        if (logicalDrive->attributeEquals(ATTR_NAME_LOGICAL_DRIVE_TYPE, ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA))
        {
            dataLogical.add();
            if (logicalDrive->attributeEquals(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                                              ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
            {
                encryptedLogical.add();
            }
        }
        else if (logicalDrive->attributeEquals(ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                               ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE))
        {
            cacheLogical.add();
        }
        // Checked apart from the type branch, so an accelerated cache logical drive is counted
        // here as well.
        if (logicalDrive->attributeEquals(ATTR_NAME_ARRAY_ACCELERATOR, ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED))
        {
            acceleratedLogical.add();
        }
    }
    add(controller, ATTR_NAME_ARRAY_COUNT, text(arrays));
    add(controller, ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, text(dataLogical));
    add(controller, ATTR_NAME_CACHED_DATA_LOGICAL_DRIVE_COUNT, text(acceleratedLogical));
    add(controller, ATTR_NAME_CACHE_ARRAY_COUNT, text(cacheArrays));
    add(controller, ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, text(cacheLogical));
    add(controller, ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, text(encryptedLogical));
    // Removed before the test, so the error disappears once one cache array or none remains.
    controller.removeAttribute(ATTR_NAME_CACHE_ARRAY_COUNT_ERROR);
    if (cacheArrays.value() > 1)
    {
        add(controller, ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE);
    }

    for (const Common::shared_ptr<Core::Device>& drive : Core::findPhysicalDrives(self))
    {
        const std::string type = drive->getAttributeString(ATTR_NAME_DRIVE_TYPE);
        const bool exposed =
            drive->attributeEquals(ATTR_NAME_DRIVE_EXPOSED_TO_OS, ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
        // Each drive lands in at most one of data, cache or spare; drives whose type is none of
        // the listed values are not counted anywhere.
        if (type == ATTR_VALUE_DRIVE_TYPE_DATA)
        {
            (holdsCacheArray(*drive) ? cachePhysical : dataPhysical).add();
        }
        else if (type == ATTR_VALUE_DRIVE_TYPE_SPARE)
        {
            sparePhysical.add();
        }
        else if (type == ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
                 (type == ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING && exposed))
        {
            // An HBA-pending drive counts as HBA mode only once it is exposed to the OS.
            hbaPhysical.add();
        }
        else if (type == ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)
        {
            unassignedPhysical.add();
            // An unassigned drive that is exposed to the OS is counted in both the unassigned and
            // the HBA mode totals, so those two counts can overlap.
            if (exposed)
            {
                hbaPhysical.add();
            }
        }
    }
    add(controller, ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, text(dataPhysical));
    add(controller, ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, text(cachePhysical));
    add(controller, ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, text(sparePhysical));
    add(controller, ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, text(unassignedPhysical));
    add(controller, ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, text(hbaPhysical));
    if (controller.attributeEquals(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
    {
        add(controller, ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, text(encryptedDrives));
    }

    // The warning is cleared first and set again only when all four controller conditions hold and
    // at least one logical drive under the controller uses write-back; the SSD caching supported
    // and version attributes it tests are the ones readSSDCachingInfo publishes.
    controller.removeAttribute(ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING);
    if (controller.attributeEquals(ATTR_NAME_NO_BATTERY_WRITE_CACHE,
                                   ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED) &&
        !controller.attributeEquals(ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_OK) &&
        controller.attributeEquals(ATTR_NAME_SSD_CACHING_SUPPORTED, ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE) &&
        !controller.attributeEquals(ATTR_NAME_SSD_CACHING_VERSION, "1"))
    {
        // The first write-back logical drive is enough, and the break ends the search there.
        for (const Common::shared_ptr<Core::Device>& logicalDrive : logicalDrives)
        {
            if (logicalDrive->attributeEquals(ATTR_NAME_CACHE_WRITE_POLICY,
                                              ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK))
            {
                add(controller, ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING,
                    ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE);
                break;
            }
        }
    }
}

} // namespace Operations
