/*
 * Helpers for the logical drive reads: device searches for a drive's array and split-mirror
 * partner, and the counts and percentages of a rebuild or expansion taken from a Sense Logical
 * Drive Status reply.
 */
#include "operations/read/LogicalDriveProgress.h"

#include "commands/DriveMapInstances.h"
#include "common/NumberConversion.h"
#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "sysmod/BMICDevice.h"

namespace Operations
{

Common::shared_ptr<Core::Device> findParentArray(Common::shared_ptr<Core::Device> device)
{
    Core::DeviceFinder finder(device);
    finder.addCriterion(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_ARRAY));
    return finder.findFirst(Core::DeviceFinder::MODE_UP);
}

Common::shared_ptr<Core::Device> findSplitMirrorPartner(Common::shared_ptr<Core::Device> logicalDrive)
{
    // The own signature only has to be present; the other signature is the value searched for.
    if (!logicalDrive || !logicalDrive->hasAttribute(ATTR_NAME_SIGNATURE) ||
        !logicalDrive->hasAttribute(ATTR_NAME_SIGNATURE_OTHER))
    {
        return {};
    }
    // The controller is sought from the drive's parent, and the partner is then sought below that
    // controller.
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(logicalDrive->GetParent());
    if (!controller)
    {
        return {};
    }
    Core::DeviceFinder finder(controller);
    finder.addCriterion(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_LOGICAL_DRIVE));
    // The partner is the logical drive whose own signature equals this drive's other signature.
    finder.addCriterion(ATTR_NAME_SIGNATURE,
                        Core::AttributeValue(logicalDrive->getAttributeString(ATTR_NAME_SIGNATURE_OTHER)));
    return finder.findFirst(Core::DeviceFinder::MODE_DOWN);
}

std::uint64_t blocksLeftToRecover(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status)
{
    const std::uint32_t left = status->dwBlocksLeftToRecover;
    const std::uint64_t big = status->qwBigBlocksLeftToRecover;
    // e.g. 0xFFFFFFFF with a 64-bit count of 5,000,000,000 gives 5,000,000,000, but with a 64-bit
    // count of 0 it stays 4,294,967,295.
    return left == 0xFFFFFFFFU && big != 0 ? big : left;
}

double percentDone(std::uint64_t total, std::uint64_t left)
{
    // e.g. total 200 with 50 left gives 75.0.
    if (total == 0 || left > total)
    {
        return 0.0;
    }
    return static_cast<double>(total - left) * 100.0 / static_cast<double>(total);
}

std::optional<double> faultTolerancePercent(std::uint16_t drivesForFaultTolerance, std::uint64_t replacements,
                                            double rebuildPercent)
{
    // e.g. 2 drives of fault tolerance, 1 replacement and a rebuild at 50%: (2 - 1) * 50 + 50 / 2
    // = 75.
    if (drivesForFaultTolerance == 0 || replacements > drivesForFaultTolerance)
    {
        return std::nullopt;
    }
    const double drives = drivesForFaultTolerance;
    return static_cast<double>(drivesForFaultTolerance - replacements) * (100.0 / drives) +
           rebuildPercent / drives;
}

std::uint64_t replacementDriveCount(Interface::SysMod::BMICDevice& device,
                                    const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status)
{
    // The count comes from the drive map built for this device and reply.
    return LogicalDriveStatusReplacementDriveMap(device, status).count();
}

std::uint64_t unsignedAttribute(const Core::AttributeSource& device, const std::string& name)
{
    // parseInteger's signed result is cast to unsigned as it stands.
    return static_cast<std::uint64_t>(parseInteger(device.getAttributeString(name)));
}

} // namespace Operations
