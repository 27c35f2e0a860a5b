/*
 * Links each visited remote volume with the external array controllers whose remote enclosure box
 * index equals its own, and records the link on both devices. visit hands the predicate to
 * associateWith and names the volume's parent controller as the place to search. narrow first cuts
 * the external-controller candidates down to those indexed under the volume's box index. test then
 * confirms each of those candidates.
 */
#include "operations/associate/AssociationRemoteVolumeExternalController.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

#include <optional>

namespace Operations
{

namespace
{

using Common::shared_ptr;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

// A remote volume and the external controller of the same remote enclosure
// box index; only the controllers of that index are tested.
class RemoteVolumeExternalControllerPredicate : public Predicate,
                                                public Core::DeviceAssociationOperation::CandidateNarrowing
{
public:
    RemoteVolumeExternalControllerPredicate()
        : Predicate(ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER, DEVICE_GETS_IT | CANDIDATE_GETS_IT)
    {
    }

    bool test(shared_ptr<Core::Device> volume, shared_ptr<Core::Device> controller) const override
    {
        // The hasAttribute check keeps a controller with no box index from matching, even when
        // both attribute strings compare equal.
        return controller->hasAttribute(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX) &&
               controller->getAttributeString(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX) ==
                   volume->getAttributeString(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX);
    }

    std::optional<Core::CandidateIndex::Positions>
    narrow(const shared_ptr<Core::Device>& volume,
           const Core::CandidateIndex::Candidates& candidates) const override
    {
        // This is an exact-value lookup in the candidate index; test still runs on each position
        // it returns.
        return candidates.withAttribute(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
                                        volume->getAttributeString(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX));
    }
};

} // namespace

AssociationRemoteVolumeExternalController::AssociationRemoteVolumeExternalController()
    : Core::DeviceAssociationOperation(std::string())
{
}

std::string AssociationRemoteVolumeExternalController::name() const
{
    return OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER;
}

Core::OperationReturn AssociationRemoteVolumeExternalController::visit(Core::Device& device)
{
    const shared_ptr<Core::Device> volume = device.GetSharedPtr();
    associateWith(volume, RemoteVolumeExternalControllerPredicate(),
                  ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, Core::findParentController(volume));
    // Returned as a default value whether or not any link was made.
    return Core::OperationReturn();
}

} // namespace Operations
