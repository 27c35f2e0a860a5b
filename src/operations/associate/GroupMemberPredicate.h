#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/DeviceAssociationOperation.h"
#include "core/vocabulary/AssociationNames.h"
#include "schema/PhysicalDrive.h"

#include <algorithm>

namespace Operations
{

// A drive whose number is among the members of a mirror or parity group
// (Group::GetDriveMap); the group lists it under ASSOCIATION_DATA_DRIVE, the
// drive gets nothing back.
template <class Group>
class GroupMemberPredicate : public Core::DeviceAssociationOperation::AssociationPredicate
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
};

} // namespace Operations
