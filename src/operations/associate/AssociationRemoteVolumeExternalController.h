#pragma once

#include "core/DeviceAssociationOperation.h"

#include <string>

namespace Operations
{

// Links a remote volume and the external controller that serves it, both ways, by their remote
// enclosure box index.
class AssociationRemoteVolumeExternalController : public Core::DeviceAssociationOperation
{
public:
    AssociationRemoteVolumeExternalController();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
