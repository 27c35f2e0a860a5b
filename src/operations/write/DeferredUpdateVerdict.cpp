/*
 * Builds the FilterReturn verdicts for deferred drive firmware updates. deferredUpdateVerdict
 * finds the drive's array controller and defers to controllerFlashVerdict. It then checks that the
 * controller's image-format version covers the drive's interface. deferredUpdateDriveTypeVerdict
 * refuses drives that the host reaches directly. Each function starts from a default-constructed
 * verdict and returns at the first refusal, so the first failing check names the reason.
 */
#include "operations/write/DeferredUpdateVerdict.h"

#include "core/DeviceAssociation.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/write/DriveArrayController.h"
#include "operations/write/FlashFilterChain.h"

#include <algorithm>
#include <array>
#include <string>

namespace Operations
{

namespace
{

// The four SAS kinds, with their SSD and 4K variants. oneOf compares the exact text, so any other
// spelling counts as not SAS.
constexpr std::array<const char*, 4> SasInterfaces = {ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_INTERFACE_SAS_SSD,
                                                      ATTR_VALUE_INTERFACE_SAS_4K,
                                                      ATTR_VALUE_INTERFACE_SAS_SSD_4K};
constexpr std::array<const char*, 4> SataInterfaces = {
    ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_INTERFACE_SATA_SSD, ATTR_VALUE_INTERFACE_SATA_4K,
    ATTR_VALUE_INTERFACE_SATA_SSD_4K};

bool oneOf(const std::string& text, const std::array<const char*, 4>& values)
{
    return std::any_of(values.begin(), values.end(), [&text](const char* value) { return text == value; });
}

// Falls back when the device is null or lacks the attribute. A drive with no controller or port
// therefore still gets mode strings to compare, each set to the matching UNKNOWN value.
std::string attributeOr(const Core::Device* device, const char* name, const char* fallback)
{
    return device != nullptr && device->hasAttribute(name) ? device->getAttributeString(name)
                                                           : std::string(fallback);
}

} // namespace

Core::FilterReturn deferredUpdateVerdict(const Common::shared_ptr<Core::Device>& drive,
                                         bool refusePendingActivation)
{
    Core::FilterReturn verdict;
    const Common::shared_ptr<Core::Device> controller = driveArrayController(drive);
    if (!controller)
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
        return verdict;
    }
    // Replaces the default verdict entirely; a refusal here is returned unchanged, before the
    // image-format checks.
    verdict = controllerFlashVerdict(controller, refusePendingActivation);
    if (!verdict.isAllowed())
    {
        return verdict;
    }
    if (!controller->hasAttribute(ATTR_NAME_PLOV_VERSION))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_PLOV_VERSION_NOT_AVAILABLE);
        return verdict;
    }
    const std::string version = controller->getAttributeString(ATTR_NAME_PLOV_VERSION);
    const std::string interface = drive->getAttributeString(ATTR_NAME_INTERFACE);
    const bool sas = oneOf(interface, SasInterfaces);
    // SAS_ONLY refuses every interface that is not SAS. SAS_AND_SATA refuses only interfaces in
    // neither list. Any other version text refuses nothing. For example, a SATA SSD drive passes
    // under SAS_AND_SATA but fails under SAS_ONLY.
    if ((version == ATTR_VALUE_PLOV_VERSION_SAS_ONLY && !sas) ||
        (version == ATTR_VALUE_PLOV_VERSION_SAS_AND_SATA && !sas && !oneOf(interface, SataInterfaces)))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_PLOV);
    }
    return verdict;
}

Core::FilterReturn deferredUpdateDriveTypeVerdict(const Common::shared_ptr<Core::Device>& drive)
{
    Core::FilterReturn verdict;
    // Checked before the controller and port lookups, so a missing type is reported as its own
    // reason.
    if (!drive->hasAttribute(ATTR_NAME_DRIVE_TYPE))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE);
        return verdict;
    }
    const std::string type = drive->getAttributeString(ATTR_NAME_DRIVE_TYPE);
    const Common::shared_ptr<Core::Device> controller = driveArrayController(drive);
    Common::shared_ptr<Core::Device> port;
    // Only the first device of the port association is read; no association, or an empty one,
    // leaves port empty.
    if (const Common::shared_ptr<Core::DeviceAssociation> ports =
            drive->GetAssociation(ASSOCIATION_PORT_DEVICE);
        ports && ports->devicesBegin() != ports->devicesEnd())
    {
        port = *ports->devicesBegin();
    }
    const std::string controllerMode =
        attributeOr(controller.get(), ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
    const std::string pendingControllerMode = attributeOr(controller.get(), ATTR_NAME_PENDING_CONTROLLER_MODE,
                                                          ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN);
    const std::string portMode = attributeOr(port.get(), ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_UNKNOWN);
    const std::string pendingPortMode =
        attributeOr(port.get(), ATTR_NAME_PENDING_PORT_MODE, ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN);

    const bool hostReached =
        type == ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID || type == ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
        type == ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING || controllerMode == ATTR_VALUE_CONTROLLER_MODE_HBA ||
        pendingControllerMode == ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA ||
        portMode == ATTR_VALUE_PORT_MODE_HBA || pendingPortMode == ATTR_VALUE_PENDING_PORT_MODE_HBA;
    // An unassigned drive is refused on a mixed port even when no HBA mode appears; for example,
    // type UNASSIGNED with pending port mode MIXED is refused.
    const bool unassignedOnMixedPort =
        type == ATTR_VALUE_DRIVE_TYPE_UNASSIGNED &&
        (portMode == ATTR_VALUE_PORT_MODE_MIXED || pendingPortMode == ATTR_VALUE_PENDING_PORT_MODE_MIXED);
    if (hostReached || unassignedOnMixedPort)
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA);
    }
    return verdict;
}

} // namespace Operations
