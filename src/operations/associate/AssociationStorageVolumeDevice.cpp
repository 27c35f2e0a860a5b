/*
 * Links each visited storage volume with the devices that back it, and picks which device types to
 * search from the mode of the volume's parent controller. visit calls associateWith once per
 * chosen type, in a fixed order, reusing one predicate. narrow picks candidates from an index by
 * unique identifier, trimmed serial number or WWID. test then re-checks each one with the full
 * rules, including the drive model that narrowing ignores.
 */
#include "operations/associate/AssociationStorageVolumeDevice.h"

#include "common/TextUtil.h"
#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

#include <optional>

namespace Operations
{

namespace
{

using Common::shared_ptr;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

// A volume and what backs it: a logical drive or remote volume by the
// volume's unique identifier; a drive by model and serial number, else by
// its WWID. Only the candidates of that identifier, serial number or WWID
// are tested.
class StorageVolumeLogicalDrivePredicate : public Predicate,
                                           public Core::DeviceAssociationOperation::CandidateNarrowing
{
public:
    StorageVolumeLogicalDrivePredicate()
        : Predicate(ASSOCIATION_STORAGE_VOLUME_DEVICE, DEVICE_GETS_IT | CANDIDATE_GETS_IT)
    {
    }

    bool test(shared_ptr<Core::Device> volume, shared_ptr<Core::Device> candidate) const override
    {
        const std::string identifier = volume->getAttributeString(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
        const std::string type = candidate->getAttributeString(ATTR_NAME_TYPE);
        // Logical drives and remote volumes match only on the volume unique identifier, and only
        // when the candidate carries that attribute itself.
        if (type == ATTR_VALUE_TYPE_LOGICAL_DRIVE || type == ATTR_VALUE_TYPE_REMOTE_VOLUME)
        {
            return candidate->hasAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER) &&
                   candidate->getAttributeString(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER) == identifier;
        }
        if (type != ATTR_VALUE_TYPE_PHYSICAL_DRIVE && type != ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE)
        {
            return false;
        }
        const std::string model = volume->getAttributeString(ATTR_NAME_VOLUME_MODEL);
        const std::string serial = volume->getAttributeString(ATTR_NAME_VOLUME_SERIAL_NUMBER);
        // Model and serial are tried first; the candidate's values are trimmed, while the volume's
        // are compared as they are. If either volume value is empty, the WWID rule decides
        // instead.
        if (!model.empty() && !serial.empty() && candidate->hasAttribute(ATTR_NAME_DRIVE_MODEL) &&
            model == Common::trim(candidate->getAttributeString(ATTR_NAME_DRIVE_MODEL)) &&
            serial == Common::trim(candidate->getAttributeString(ATTR_NAME_SERIAL_NUMBER)))
        {
            return true;
        }
        // The empty check keeps a volume without an identifier from matching drives by WWID.
        return !identifier.empty() && candidate->hasAttribute(ATTR_NAME_WWID) &&
               candidate->getAttributeString(ATTR_NAME_WWID) == identifier;
    }

    std::optional<Core::CandidateIndex::Positions>
    narrow(const shared_ptr<Core::Device>& volume,
           const Core::CandidateIndex::Candidates& candidates) const override
    {
        const std::string identifier = volume->getAttributeString(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
        // This is the type of the candidate set, that is, the type associateWith was called with.
        const std::string& type = candidates.type();
        if (type == ATTR_VALUE_TYPE_LOGICAL_DRIVE || type == ATTR_VALUE_TYPE_REMOTE_VOLUME)
        {
            return candidates.withAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifier);
        }
        Core::CandidateIndex::Positions positions;
        if (type != ATTR_VALUE_TYPE_PHYSICAL_DRIVE && type != ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE)
        {
            // An empty position list, so no candidate of any other type is tested.
            return positions;
        }
        const std::string model = volume->getAttributeString(ATTR_NAME_VOLUME_MODEL);
        const std::string serial = volume->getAttributeString(ATTR_NAME_VOLUME_SERIAL_NUMBER);
        if (!model.empty() && !serial.empty())
        {
            // Only the serial is looked up, trimmed as in test; the model is left for test to
            // check.
            const auto& bySerial =
                candidates.withAttribute(ATTR_NAME_SERIAL_NUMBER, serial, Core::CandidateIndex::TRIMMED);
            positions.insert(positions.end(), bySerial.begin(), bySerial.end());
        }
        if (!identifier.empty())
        {
            const auto& byWwid = candidates.withAttribute(ATTR_NAME_WWID, identifier);
            positions.insert(positions.end(), byWwid.begin(), byWwid.end());
        }
        return positions;
    }
};

} // namespace

AssociationStorageVolumeDevice::AssociationStorageVolumeDevice()
    : Core::DeviceAssociationOperation(std::string())
{
}

std::string AssociationStorageVolumeDevice::name() const
{
    return OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE;
}

Core::OperationReturn AssociationStorageVolumeDevice::visit(Core::Device& device)
{
    const shared_ptr<Core::Device> volume = device.GetSharedPtr();
    const StorageVolumeLogicalDrivePredicate predicate;
    const shared_ptr<Core::Device> controller = Core::findParentController(volume);
    // A volume with no parent controller gets no links.
    if (!controller)
    {
        return Core::OperationReturn();
    }
    if (!controller->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        // Below any other kind of controller, only the non-array physical drives are searched.
        associateWith(volume, predicate, ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE, controller);
        return Core::OperationReturn();
    }

    bool hba = controller->attributeEquals(ATTR_NAME_HBA_MODE_ENABLED, ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
    bool mixed = false;
    if (controller->hasAttribute(ATTR_NAME_CONTROLLER_MODE))
    {
        // When the controller reports a mode, that mode overrides the HBA flag: HBA mode sets hba
        // to true, mixed sets mixed to true and hba to false, and any other mode value sets both
        // to false.
        hba = controller->attributeEquals(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
        mixed = controller->attributeEquals(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED);
    }
    // The last search decides whether remote volumes are searched too: in
    // mixed mode that is the logical drives', so a volume matched to a
    // physical drive but to no logical drive is searched against remote
    // volumes as well.
    unsigned links = 0;
    // HBA mode searches physical drives only, and searches remote volumes as the fallback when
    // none matched. With both flags false, only logical drives are searched, again with remote
    // volumes as the fallback.
    if (hba || mixed)
    {
        links = associateWith(volume, predicate, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, controller);
    }
    if (!hba || mixed)
    {
        links = associateWith(volume, predicate, ATTR_VALUE_TYPE_LOGICAL_DRIVE, controller);
    }
    if (links == 0)
    {
        associateWith(volume, predicate, ATTR_VALUE_TYPE_REMOTE_VOLUME, controller);
    }
    return Core::OperationReturn();
}

} // namespace Operations
