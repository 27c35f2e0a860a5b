#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Links a remote volume to the external controller that holds it.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class AssociationRemoteVolumeExternalController : public Core::DeviceAssociationOperation, public NotYetBuilt
{
public:
    AssociationRemoteVolumeExternalController();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
