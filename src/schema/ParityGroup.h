#pragma once

#include "common/CloneableInherit.h"
#include "common/List.h"
#include "core/DeviceOperationRegistry.h"
#include "core/OperationReturn.h"
#include "schema/DriveGroup.h"

#include <cstdint>

namespace Schema
{

// A parity group of a logical drive: its number and the controller numbers of its member drives.
class ParityGroup
    : public Common::CloneableInherit<DriveGroup, Common::shared_ptr<Core::Device>, ParityGroup>,
      public Core::DeviceOperationRegistry<ParityGroup>
{
public:
    ParityGroup(std::uint8_t groupNumber, const Common::list<unsigned short>& memberDrives);
    ParityGroup(const ParityGroup& other) = default;

    Core::OperationReturn accept(Core::VisitorDevice& visitor) override;
};

} // namespace Schema
