#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/DeviceAssociationOperation.h"
#include "core/vocabulary/AssociationNames.h"
#include "operations/associate/DrivesNumbered.h"
#include "schema/PhysicalDrive.h"

#include <algorithm>
#include <optional>

namespace Operations
{

// A drive whose number is among the members of a mirror or parity group
// (Group::GetDriveMap); the group lists it under ASSOCIATION_DATA_DRIVE, the
// drive gets nothing back. Only the drives of the members' numbers are
// tested.
template <class Group>
class GroupMemberPredicate : public Core::DeviceAssociationOperation::AssociationPredicate,
                             public Core::DeviceAssociationOperation::CandidateNarrowing
{
public:
    GroupMemberPredicate() : AssociationPredicate(ASSOCIATION_DATA_DRIVE, DEVICE_GETS_IT) {}

    bool test(Common::shared_ptr<Core::Device> device,
              Common::shared_ptr<Core::Device> candidate) const override
    {
        const auto* group = dynamic_cast<const Group*>(device.get());
        const auto* drive = dynamic_cast<const Schema::PhysicalDrive*>(candidate.get());
        if (group == nullptr || drive == nullptr)
        {
            return false;
        }
        const auto& members = group->GetDriveMap();
        return std::find(members.begin(), members.end(), drive->GetDeviceNumber()) != members.end();
    }

    std::optional<Core::CandidateIndex::Positions>
    narrow(const Common::shared_ptr<Core::Device>& device,
           const Core::CandidateIndex::Candidates& candidates) const override
    {
        const auto* group = dynamic_cast<const Group*>(device.get());
        if (group == nullptr)
        {
            return Core::CandidateIndex::Positions();
        }
        return drivesNumbered(candidates, group->GetDriveMap());
    }
};

} // namespace Operations
