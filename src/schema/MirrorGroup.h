#pragma once

#include "common/CloneableInherit.h"
#include "common/List.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "schema/DriveGroup.h"

#include <cstdint>

namespace Schema
{

// A mirror group of a logical drive: its number and the controller numbers of its member drives.
class MirrorGroup
    : public Common::CloneableInherit<DriveGroup, Common::shared_ptr<Core::Device>, MirrorGroup>,
      public Core::DeviceOperationRegistry<MirrorGroup>
{
public:
    MirrorGroup(std::uint8_t groupNumber, const Common::list<unsigned short>& memberDrives);
    MirrorGroup(const MirrorGroup& other) = default;

    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
